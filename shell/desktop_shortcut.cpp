#include "shell/desktop_shortcut.h"

#include "shell/shortcut_name.h"

namespace quorvel::shell {
namespace {

std::optional<AnsiString> FolderInAnsi(ShellServices& shell, SpecialFolder folder) {
  auto path = shell.FolderPath(folder);
  if (!path) return std::nullopt;
  return ToAnsi(*path);
}

}  // namespace

AnsiString PrepareDesktopShortcut(ShellServices& shell) {
  // The target keeps the path as the system gave it: its 8-bit form loses
  // every character outside the code page. The name is computed from the
  // 8-bit form because the desktop icon is later matched against it.
  const std::u16string executable = shell.ExecutablePath();
  const char separator = static_cast<char>(shell.PathSeparator());
  const auto desktop_directory = FolderInAnsi(shell, SpecialFolder::DesktopDirectory);
  const auto programs = FolderInAnsi(shell, SpecialFolder::Programs);
  const auto startup = FolderInAnsi(shell, SpecialFolder::Startup);

  ShortcutIdentity identity = ComputeShortcutIdentity(ToAnsi(executable), desktop_directory, separator);
  if (!identity.in_desktop_directory) {
    for (const auto* folder : {&desktop_directory, &programs, &startup}) {
      CreateDesktopShortcut(shell, executable, folder->value_or(AnsiString()), identity.shortcut_name);
    }
  }
  return identity.shortcut_name;
}

void CreateDesktopShortcut(ShellServices& shell, std::u16string_view target_path, const AnsiString& folder_path,
                           const AnsiString& link_name) {
  if (!shell.FolderPath(SpecialFolder::DesktopDirectory)) return;
  // Where the shell cannot name the desktop there is nowhere to write.
  const auto desktop = shell.FolderPath(SpecialFolder::Desktop);
  if (!desktop) return;

  // The folder part stays UTF-16 for the same reason as the target: in
  // 8-bit form a desktop path outside the code page names no folder.
  std::u16string link_path = *desktop;
  link_path += shell.PathSeparator();
  link_path += shell.LinkFileName(FromAnsi(link_name));
  if (shell.FileExists(link_path)) return;  // never touch an existing file

  ShortcutSpec link;
  link.link_path = std::move(link_path);
  link.target_path = std::u16string(target_path);
  link.description = FromAnsi(folder_path);
  shell.WriteShortcut(link);  // a failed write is not reported
}

}  // namespace quorvel::shell
