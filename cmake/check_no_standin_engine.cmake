# Fails when PROGRAM carries the stand-in web engine of the test builds: its
# page window's class name, as the UTF-16 text it is stored in.
file(READ "${PROGRAM}" content HEX)
set(marker "")
foreach(c Q u o r v e l S t a n d I n P a g e)
  string(HEX "${c}" h)
  string(APPEND marker "${h}00")
endforeach()
string(FIND "${content}" "${marker}" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "${PROGRAM} links the stand-in web engine, which is for test builds only")
endif()
