# Build settings for the Windows target, read by the top-level CMakeLists
# when WIN32.

# The Windows versions the launcher runs on (7 and later), once for the whole
# build: asio and the system headers must agree, and asio warns without it.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE NOMINMAX)

# asio picks its internal threads (an io_context's timer thread) by whether
# <pthread.h> came before it, which with the -posix toolchain depends on a
# source file's includes: files that disagree build two kinds of thread into
# one program, and the timer thread one file starts is joined as the other
# kind, which closes handles by numbers that are not the thread's (standard
# output, another server's socket) and can hang. Every file uses the POSIX
# threads that std::thread is built on.
add_compile_definitions(ASIO_HAS_PTHREADS=1)

# Every program (the launcher, its tests and benchmarks alike) has 4 GB of
# address space on 64-bit Windows instead of 2 GB.
add_link_options(-Wl,--large-address-aware)

# asio is header-only, but /usr/include must not go on a mingw include path
# (glibc's headers would shadow the target's): a folder of links to it does.
set(QV_ASIO_INCLUDE ${CMAKE_BINARY_DIR}/asio-include)
file(MAKE_DIRECTORY ${QV_ASIO_INCLUDE})
if(NOT EXISTS ${QV_ASIO_INCLUDE}/asio.hpp)
  file(CREATE_LINK /usr/include/asio.hpp ${QV_ASIO_INCLUDE}/asio.hpp SYMBOLIC)
  file(CREATE_LINK /usr/include/asio ${QV_ASIO_INCLUDE}/asio SYMBOLIC)
endif()
include_directories(SYSTEM ${QV_ASIO_INCLUDE})

if(QUORVEL_BUILD_TESTS)
  # Debian ships GoogleTest as sources only for other targets: build them
  # here, with the same flags.
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # Its build defines the GTest:: names the tests link with.
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

  # Test programs run under Wine, in a prefix of this build tree's own.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tools/wine/run.sh ${CMAKE_BINARY_DIR}/wine)
  # Listing a program's tests means running it: do that when the tests run,
  # not after every link.
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
endif()
