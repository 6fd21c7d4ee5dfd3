#pragma once
// Types shared by the command servers and the windows that own them.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::commands {

// IdTCPServer0 / IdTCPServer1: commands, limits and event lines differ.
enum class ServerRole { Entry, Game };

// The tray balloon's icon kinds, numbered as the pages send them.
enum class BalloonIcon { None = 0, Info = 1, Warning = 2, Error = 3 };

// Called on connection threads, possibly several at once; the windows'
// implementations only post work to the UI thread and never wait for it.
struct CommandServerEvents {
  // "jumpto" on the entry server: item 1 less its first 18 characters.
  std::function<void(std::u16string address)> navigate;
  // "showTip" on the game server; icon is nullopt when the number is not 0..3
  // (the tray icon keeps its previous icon).
  std::function<void(std::u16string title, std::u16string text, std::optional<BalloonIcon> icon)> show_balloon;
  // One debugger-output line. Any thread. When empty, lines go to standard error.
  std::function<void(std::u16string_view line)> debug_output;
};

}  // namespace quorvel::commands
