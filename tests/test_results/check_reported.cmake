# Runs the canaries (ctest -C Canary in their folder) and checks that CTest
# reports each one as EXPECTED says it ended: a list of NAME=OUTCOME, the
# outcome as CTest prints it (Passed, Failed, Skipped).
execute_process(COMMAND ${CTEST} --test-dir ${CANARIES} -C Canary --timeout 200
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
set(wrong)
foreach(pair IN LISTS EXPECTED)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 outcome)
  if(NOT out MATCHES "Test +#[0-9]+: ${name} [ .*]*${outcome} ")
    list(APPEND wrong "${name} (expected ${outcome})")
  endif()
endforeach()
if(wrong)
  list(JOIN wrong "\n  " wrong)
  message(FATAL_ERROR "reported otherwise than they ended:\n  ${wrong}\n${err}")
endif()
# Some canaries fail, so the run as a whole must too.
if(code EQUAL 0)
  message(FATAL_ERROR "ctest returned 0 for a run with failing tests")
endif()
