# SPDX-License-Identifier: MIT
# Starts PROGRAM (k7calc) in ways that cannot reach a display, and with the
# requests that need none. A failed start must be one line on stderr and exit
# status 1, never Qt's abort.

set(failures "")

# check(<name> ENV <env args for cmake -E env> ARGS <program args>
#       STATUS <exit status> STDOUT <regex> STDERR <regex>)
function(check name)
  cmake_parse_arguments(PARSE_ARGV 1 c "" "STATUS;STDOUT;STDERR" "ENV;ARGS")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            --unset=QT_QPA_PLATFORM --unset=XDG_SESSION_TYPE ${c_ENV}
            ${PROGRAM} ${c_ARGS}
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 30)
  if(NOT rc STREQUAL c_STATUS OR NOT out MATCHES "${c_STDOUT}" OR NOT err MATCHES "${c_STDERR}")
    set(failures "${failures}\n${name}: status ${rc}\n--- stdout:\n${out}--- stderr:\n${err}"
        PARENT_SCOPE)
  endif()
endfunction()

check(no_display_set
  STATUS 1 STDOUT "^$"
  STDERR "^k7calc: no display set; set DISPLAY or run it under xvfb-run \\(e\\.g\\. xvfb-run -a [^\n]*k7calc\\)\n$")
check(display_not_there
  ENV DISPLAY=:97
  STATUS 1 STDOUT "^$" STDERR "^k7calc: display :97 cannot be opened\n$")
check(display_option_not_there
  ENV QT_QPA_PLATFORM=xcb ARGS -display :96
  STATUS 1 STDOUT "^$" STDERR "^k7calc: display :96 cannot be opened\n$")
check(xcb_without_display
  ENV QT_QPA_PLATFORM=xcb
  STATUS 1 STDOUT "^$" STDERR "^k7calc: no display set\n$")
# Without Qt's Wayland support installed the line says so; with it, the
# socket is missing. Either way it names the Wayland display.
check(wayland_socket_missing
  ENV WAYLAND_DISPLAY=k7-no-such-socket XDG_RUNTIME_DIR=${SCRATCH}
  STATUS 1 STDOUT "^$"
  STDERR "^k7calc: ([^\n]*; )?Wayland display k7-no-such-socket cannot be opened[^\n]*\n$")
check(unknown_platform
  ENV QT_QPA_PLATFORM=k7-no-such-platform
  STATUS 1 STDOUT "^$" STDERR "^k7calc: Qt has no platform plugin \"k7-no-such-platform\"\n$")
check(version_without_display
  ARGS --version
  STATUS 0 STDOUT "^k7calc ${VERSION}\n$" STDERR "^$")
check(help_without_display
  ENV DISPLAY=:97 ARGS -platform xcb --help
  STATUS 0 STDOUT "^Usage: k7calc .*myosc\\.cfg.*home directory" STDERR "^$")

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
