#pragma once
// What `--version` prints: the version and the publisher's hosts this build
// was made for, so that a player or a publisher can tell builds apart.
#include <string>

namespace quorvel {

// True when the command line asks for the version (its first argument is
// "--version"); the launcher then prints it and exits before any window or
// display is touched.
bool AsksForVersion(int argc, const char* const* argv);

// "quorvel VERSION" and one line per host, each line ending in a newline.
std::string VersionText();

}  // namespace quorvel
