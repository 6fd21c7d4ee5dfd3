# Runs PROGRAM --version with no display and compares its whole output and
# exit code with EXPECTED.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
execute_process(COMMAND ${PROGRAM} --version
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "--version exited with ${code}; stderr: ${err}")
endif()
if(NOT out STREQUAL EXPECTED)
  message(FATAL_ERROR "--version printed\n${out}\ninstead of\n${EXPECTED}")
endif()
