#include "idle_holder.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "process_usage.h"

extern char** environ;

namespace bench {
namespace {

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string Unhex(const char* text) {
  std::string out;
  for (const char* p = text; p[0] && p[1]; p += 2) out += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
  return out;
}

}  // namespace

IdleHolder::IdleHolder(const char* self, std::uint16_t port, int count, const Exchange& warm_up) {
  int down[2], up[2];
  if (pipe(down) != 0 || pipe(up) != 0) throw std::runtime_error("idle holder: no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, down[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, up[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, down[1]);
  posix_spawn_file_actions_addclose(&actions, up[0]);
  const std::string port_text = std::to_string(port), count_text = std::to_string(count),
                    request = Hex(warm_up.request), reply_size = std::to_string(warm_up.reply_size);
  std::vector<char*> args = {const_cast<char*>(self),
                             const_cast<char*>(kHoldIdleFlag),
                             const_cast<char*>(port_text.c_str()),
                             const_cast<char*>(count_text.c_str()),
                             const_cast<char*>(request.c_str()),
                             const_cast<char*>(reply_size.c_str()),
                             nullptr};
  const int spawned = posix_spawn(&child_, self, &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(down[0]);
  close(up[1]);
  to_child_ = down[1];
  char ready = 0;
  const bool ok = spawned == 0 && read(up[0], &ready, 1) == 1 && ready == 'r';
  close(up[0]);
  if (!ok) throw std::runtime_error("idle holder: the child did not get its connections");
}

IdleHolder::~IdleHolder() {
  close(to_child_);
  int status = 0;
  if (child_ > 0) waitpid(child_, &status, 0);
}

int RunIdleHolderChild(int argc, char** argv) {
  if (argc < 4) return 2;
  RaiseDescriptorLimit();
  const auto port = static_cast<std::uint16_t>(std::atoi(argv[0]));
  const int count = std::atoi(argv[1]);
  const Exchange warm_up{Unhex(argv[2]), static_cast<std::size_t>(std::atoll(argv[3]))};
  IdleClients clients(port, count);
  clients.RoundTrip(warm_up);
  (void)!write(STDOUT_FILENO, "r", 1);
  char byte;
  while (read(STDIN_FILENO, &byte, 1) > 0) {
  }
  return 0;
}

}  // namespace bench
