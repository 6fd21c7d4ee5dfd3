#pragma once

// Moments of the start-up and of a launch that the start-up benchmark lines
// up with its own clock, to tell the launcher's own work from the time spent
// inside the window system's and the web engine's calls. Compiled in only
// with QUORVEL_TIMING_MARKS (a benchmark build); otherwise a mark is nothing.
// Each mark is one line on the standard error:
//   quorvel-mark NAME SECONDS
// with SECONDS on the monotonic clock (CLOCK_MONOTONIC on Linux).

namespace quorvel {

#ifdef QUORVEL_TIMING_MARKS
void TimingMark(const char* name);
#else
inline void TimingMark(const char*) {}
#endif

}  // namespace quorvel
