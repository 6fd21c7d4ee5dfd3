#include "common/timing_marks.h"

#ifdef QUORVEL_TIMING_MARKS

#include <chrono>
#include <cstdio>

namespace quorvel {

void TimingMark(const char* name) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // One write per line: marks from the command servers' threads do not mix
  // with the UI thread's.
  std::fprintf(stderr, "quorvel-mark %s %.6f\n", name, std::chrono::duration<double>(now).count());
}

}  // namespace quorvel

#endif
