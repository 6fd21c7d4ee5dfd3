#include "commands/open_files.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace quorvel::commands {

#ifdef _WIN32

void RaiseOpenFileLimit() {}
SpareDescriptor::SpareDescriptor() = default;
SpareDescriptor::~SpareDescriptor() = default;
SpareDescriptor::Refusal SpareDescriptor::RefuseWaiting(long long) { return {}; }

#else

namespace {
int OpenSpare() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }
}  // namespace

void RaiseOpenFileLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
}

SpareDescriptor::SpareDescriptor() : fd_(OpenSpare()) {}

SpareDescriptor::~SpareDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

SpareDescriptor::Refusal SpareDescriptor::RefuseWaiting(long long listener) {
  Refusal refusal;
  for (;;) {
    // A descriptor to be had besides the spare: no longer out of files.
    const int probe = OpenSpare();
    if (probe >= 0) {
      if (fd_ < 0) {
        fd_ = probe;
      } else {
        ::close(probe);
      }
      refusal.files_free = true;
      return refusal;
    }
    if (fd_ < 0) return refusal;  // no spare either: nothing to accept with
    ::close(fd_);
    const int accepted = ::accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted >= 0) {
      ::close(accepted);
      ++refusal.closed;
    }
    fd_ = OpenSpare();
    if (accepted < 0) return refusal;  // none left waiting
  }
}

#endif

}  // namespace quorvel::commands
