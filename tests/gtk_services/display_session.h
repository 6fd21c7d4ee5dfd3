#pragma once
// The display tests' own X server and session bus, started once for the
// test program, and a notification daemon started and stopped per test.
// Every process is started here and ended by its PID.
#include <sys/types.h>

#include <string>
#include <vector>

namespace quorvel::test {

// Starts `argv` with the current environment; the child's fd 3 is the write
// end of a pipe whose first line is returned in `line` when asked for (empty
// when the child ends, or ten seconds pass, without writing a whole line).
pid_t Spawn(const std::vector<std::string>& argv, std::string* line = nullptr);
// Ends `pid` (SIGTERM, then SIGKILL if it lingers) and reaps it.
void End(pid_t pid);
// A helper process, ended by its PID when the guard goes: also when a failed
// assertion returns from the test early.
class Helper {
 public:
  explicit Helper(const std::vector<std::string>& argv) : pid_(Spawn(argv)) {}
  ~Helper() { Stop(); }
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;
  bool Running() const { return pid_ > 0; }
  void Stop() {
    End(pid_);
    pid_ = -1;
  }

 private:
  pid_t pid_;
};

// What a shell command prints on its standard output.
std::string Output(const std::string& command);

// Polls `done` while running the default main context, up to a bound of
// seconds; returns done()'s last value. For waiting on other processes only.
template <class Done>
bool WaitUntil(const Done& done, int seconds = 10);
bool WaitUntilImpl(bool (*done)(void*), void* context, int seconds);
template <class Done>
bool WaitUntil(const Done& done, int seconds) {
  return WaitUntilImpl([](void* c) { return (*static_cast<const Done*>(c))(); }, const_cast<Done*>(&done), seconds);
}

// True while some connection owns `name` on the session bus.
bool BusNameHasOwner(const char* name);

// dunst on the test display; stopped by the destructor.
class NotificationDaemon {
 public:
  NotificationDaemon();
  ~NotificationDaemon();
  bool Running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// A window manager (openbox) on the test display; stopped by the destructor.
class WindowManager {
 public:
  WindowManager();
  ~WindowManager();
  bool Running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

const std::string& TempDir();

}  // namespace quorvel::test
