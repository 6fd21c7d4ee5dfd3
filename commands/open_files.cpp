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
std::size_t SpareDescriptor::RefuseWaiting(long long) { return 0; }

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

std::size_t SpareDescriptor::RefuseWaiting(long long listener) {
  std::size_t refused = 0;
  for (;;) {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
    const int accepted = ::accept(static_cast<int>(listener), nullptr, nullptr);
    if (accepted < 0) break;  // none left waiting, or the freed slot went elsewhere
    ::close(accepted);
    ++refused;
    fd_ = OpenSpare();
  }
  if (fd_ < 0) fd_ = OpenSpare();
  return refused;
}

#endif

}  // namespace quorvel::commands
