// A Windows test program that fails: the run must report it as failed.
#include <cstdio>

int main() {
  std::puts("failing on purpose, with exit code 3");
  return 3;
}
