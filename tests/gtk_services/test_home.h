#pragma once
// Every test runs under one temporary HOME with its own XDG directories, set
// before GLib first reads them (GLib keeps the first values it read).
#include <string>

#include "tests/support/temp_folder.h"  // WriteFile, ReadFile

namespace quorvel::test {

const std::string& TestHome();
std::string ConfigHome();  // $XDG_CONFIG_HOME
std::string DataHome();    // $XDG_DATA_HOME
// Points the XDG desktop directory at `dir` (written to user-dirs.dirs).
void SetDesktopDir(const std::string& dir);
void MakeDirs(const std::string& path);

}  // namespace quorvel::test
