#pragma once
// The process's open-file budget as the command servers see it. Each idle
// connection holds one descriptor, so a burst of local clients can use up
// the soft limit; these keep the listener answering when that happens.
// Windows has no such per-process limit, so there they do nothing.
#include <cstddef>

namespace quorvel::commands {

// Raises the soft limit of open files to the hard limit.
void RaiseOpenFileLimit();

// One descriptor held in reserve, so that a connection can still be accepted
// (and closed at once) when the process is out of files, instead of being
// left in the backlog where its client hangs.
class SpareDescriptor {
 public:
  SpareDescriptor();
  ~SpareDescriptor();
  SpareDescriptor(const SpareDescriptor&) = delete;
  SpareDescriptor& operator=(const SpareDescriptor&) = delete;

  struct Refusal {
    std::size_t closed = 0;   // connections accepted and closed at once
    bool files_free = false;  // a descriptor is to be had again
  };
  // While the process is still out of files: with the spare given up for
  // each, accepts and closes the connections waiting on the non-blocking
  // listening socket `listener`, and takes the spare back. Stops as soon as
  // a descriptor is to be had again: the next connection can be served.
  Refusal RefuseWaiting(long long listener);

 private:
  int fd_ = -1;
};

}  // namespace quorvel::commands
