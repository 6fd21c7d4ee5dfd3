#pragma once
// The shell's special folders, read without creating a folder that is missing.
#include <optional>
#include <string>

namespace quorvel::tk::win32 {

// SHGetSpecialFolderPathW for a CSIDL_ value; nullopt when the shell names
// no such folder.
std::optional<std::u16string> SpecialFolderPath(int csidl);

// The user's desktop directory as the shell's item lists resolve it
// (SHGetSpecialFolderLocation, SHGetPathFromIDListW); nullopt when any step
// fails. The item list is freed with the shell's own allocator.
std::optional<std::u16string> DesktopDirectoryFromItemList();

}  // namespace quorvel::tk::win32
