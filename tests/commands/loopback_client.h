#pragma once
// Blocking-style loopback clients and an event recorder for the server tests.
// Every wait has a generous deadline so that a faulty server fails the test
// instead of hanging it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "commands/command_types.h"

namespace quorvel::commands::testing {

inline constexpr auto kGuard = std::chrono::seconds(30);

class LoopbackClient {
 public:
  explicit LoopbackClient(std::uint16_t port);
  ~LoopbackClient();
  void Send(std::string_view bytes);
  // Exactly `count` bytes; fails the test on a time-out or an early close.
  std::string Read(std::size_t count);
  // Everything until the server closes; fails the test on a time-out.
  std::string ReadUntilClosed();
  void Close();

 private:
  // The socket and its I/O context stay out of this header: the window
  // tests include it beside the toolkit's message names, which the system
  // headers that asio brings on Windows define as macros.
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

struct Balloon {
  std::u16string title, text;
  std::optional<BalloonIcon> icon;
  bool operator==(const Balloon&) const = default;
};

// Collects what a server reports; wait helpers block until a condition holds.
class Recorder {
 public:
  CommandServerEvents Events();

  std::vector<std::u16string> Lines() const;
  std::vector<std::u16string> Navigations() const;
  std::vector<Balloon> Balloons() const;
  // Lines written since `from` that start with `prefix`.
  std::size_t CountLines(std::u16string_view prefix, std::size_t from = 0) const;
  // Waits until at least `count` lines starting with `prefix` exist since `from`.
  void WaitForLines(std::u16string_view prefix, std::size_t count, std::size_t from = 0) const;
  void WaitForNavigations(std::size_t count) const;
  void WaitForBalloons(std::size_t count) const;

 private:
  void WaitFor(const std::function<bool()>& done) const;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::u16string> lines_, navigations_;
  std::vector<Balloon> balloons_;
};

// Waits until `condition` holds, checking it between yields. For states the
// servers report no event for, such as a connection leaving the list after
// its disconnect line.
void WaitUntil(const std::function<bool()>& condition);

// UTF-16LE bytes of a command, as the pages send it.
std::string Wire(std::u16string_view command);

// Raises the open-file limit to its hard limit (many sockets per test).
void RaiseDescriptorLimit();

}  // namespace quorvel::commands::testing
