# SPDX-License-Identifier: MIT
# Run by k7pll_clock_header()'s command: the header is written only when the
# tool succeeds, so a failed run leaves no file that would pass for current.
execute_process(
  COMMAND "${K7PLL}" registers --family "${FAMILY}" --osc "${OSC}" --bus "${BUS}" --format c
  OUTPUT_VARIABLE header
  ERROR_VARIABLE message
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUT}")
  string(STRIP "${message}" message)
  message(FATAL_ERROR "${message}")
endif()
file(WRITE "${OUT}" "${header}")
