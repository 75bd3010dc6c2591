# SPDX-License-Identifier: MIT
# Run by k7pll_clock_header()'s command: the header is written only when the
# tool succeeds, so a failed run leaves no file that would pass for current.
set(ranges)
foreach(range IN ITEMS VCO REF BUS)
  if(NOT "${${range}_RANGE}" STREQUAL "")
    string(TOLOWER "${range}" name)
    list(APPEND ranges "--${name}-range" "${${range}_RANGE}")
  endif()
endforeach()
execute_process(
  COMMAND "${K7PLL}" registers --family "${FAMILY}" --osc "${OSC}" --bus "${BUS}" ${ranges}
          --format c
  OUTPUT_VARIABLE header
  ERROR_VARIABLE message
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUT}")
  string(STRIP "${message}" message)
  message(FATAL_ERROR "${message}")
endif()
file(WRITE "${OUT}" "${header}")
