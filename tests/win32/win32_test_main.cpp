// The Win32-level tests' main(): the environment of tests/win32/win32_test_env.h.
#include "tests/win32/win32_test_env.h"

int main(int argc, char** argv) { return quorvel::tk::win32::test::RunAllTests(argc, argv); }
