#include "tests/gtk_services/test_home.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace quorvel::test {
namespace {
std::string g_home;
}

const std::string& TestHome() { return g_home; }
std::string ConfigHome() { return g_home + "/config"; }
std::string DataHome() { return g_home + "/data"; }

void MakeDirs(const std::string& path) { std::filesystem::create_directories(path); }

void SetDesktopDir(const std::string& dir) {
  WriteFile(ConfigHome() + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + dir + "\"\n");
}

}  // namespace quorvel::test

int main(int argc, char** argv) {
  const quorvel::test::TempFolder home("gtk-services-home-");
  quorvel::test::g_home = home.Path();
  setenv("HOME", home.Path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", quorvel::test::ConfigHome().c_str(), 1);
  setenv("XDG_DATA_HOME", quorvel::test::DataHome().c_str(), 1);
  const std::string runtime = home.Path() + "/runtime";
  std::filesystem::create_directory(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("GIO_USE_VFS", "local", 1);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
