#include "platform/gtk/sandbox_probe.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <glib.h>

namespace quorvel::tk::gtk {

namespace {

struct Probe {
  bool started = false;
  bool answered = false;
  bool usable = false;
  int answer_fd = -1;  // the child writes one byte: '1' when it made a user namespace
  pid_t child = -1;
};

Probe& State() {
  static Probe probe;
  return probe;
}

}  // namespace

void StartSandboxProbe() {
  Probe& p = State();
  if (p.started) return;
  p.started = true;
  p.answered = true;  // until a child is under way: not usable
  g_autofree gchar* bwrap = g_find_program_in_path("bwrap");
  if (bwrap == nullptr) return;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  const pid_t child = fork();
  if (child == 0) {
    const char answer = unshare(CLONE_NEWUSER) == 0 ? '1' : '0';
    [[maybe_unused]] const ssize_t written = write(fds[1], &answer, 1);
    _exit(0);
  }
  close(fds[1]);
  if (child < 0) {
    close(fds[0]);
    return;
  }
  // The answer comes through the pipe, not the exit status: it stays
  // readable whoever reaps the child.
  p.answer_fd = fds[0];
  p.child = child;
  p.answered = false;
}

bool SandboxUsable() {
  Probe& p = State();
  StartSandboxProbe();
  if (!p.answered) {
    char answer = '0';
    ssize_t n;
    do {
      n = read(p.answer_fd, &answer, 1);
    } while (n < 0 && errno == EINTR);
    p.usable = n == 1 && answer == '1';
    close(p.answer_fd);
    p.answer_fd = -1;
    while (waitpid(p.child, nullptr, 0) < 0 && errno == EINTR) {
    }
    p.answered = true;
  }
  return p.usable;
}

}  // namespace quorvel::tk::gtk
