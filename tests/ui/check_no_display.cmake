# SPDX-License-Identifier: MIT
# Runs PROGRAM with no display and no platform chosen; it must fail with the
# one-line hint, not with Qt's platform-plugin abort.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
          ${PROGRAM}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 30)
if(rc EQUAL 0)
  message(FATAL_ERROR "exit code 0 without a display")
endif()
if(NOT rc MATCHES "^[0-9]+$")
  message(FATAL_ERROR "did not exit normally: ${rc}")
endif()
if(NOT err MATCHES "^k7calc: no display found; set DISPLAY or run it under xvfb-run \\(e\\.g\\. xvfb-run -a [^\n]*k7calc\\)\n$")
  message(FATAL_ERROR "unexpected output:\n${out}${err}")
endif()
