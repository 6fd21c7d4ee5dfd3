#pragma once
// Idle connections held by a child process, so that the descriptors and the
// resident memory measured in the benchmark's own process are the server's
// alone, not the clients'.
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "load.h"

namespace bench {

class IdleHolder {
 public:
  // Starts `self` (this program) as a child that opens `count` connections
  // to `port`, does one exchange on each, and waits. Returns once every
  // connection has had its reply.
  IdleHolder(const char* self, std::uint16_t port, int count, const Exchange& warm_up);
  ~IdleHolder();  // the child closes its connections and ends

  IdleHolder(const IdleHolder&) = delete;
  IdleHolder& operator=(const IdleHolder&) = delete;

 private:
  pid_t child_ = -1;
  int to_child_ = -1;
};

// The child's side; `args` are what IdleHolder passes after kHoldIdleFlag.
// Returns the process exit code.
inline constexpr const char* kHoldIdleFlag = "--hold-idle";
int RunIdleHolderChild(int argc, char** argv);

}  // namespace bench
