#include "tests/gtk_services/test_home.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace quorvel::test {
namespace {
std::string g_home;
}

const std::string& TestHome() { return g_home; }
std::string ConfigHome() { return g_home + "/config"; }
std::string DataHome() { return g_home + "/data"; }

void MakeDirs(const std::string& path) { std::filesystem::create_directories(path); }

void WriteFile(const std::string& path, const std::string& text) {
  MakeDirs(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void SetDesktopDir(const std::string& dir) {
  WriteFile(ConfigHome() + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + dir + "\"\n");
}

}  // namespace quorvel::test

int main(int argc, char** argv) {
  std::string pattern = (std::filesystem::temp_directory_path() / "gtk-services-home-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 2;
  quorvel::test::g_home = pattern;
  setenv("HOME", pattern.c_str(), 1);
  setenv("XDG_CONFIG_HOME", quorvel::test::ConfigHome().c_str(), 1);
  setenv("XDG_DATA_HOME", quorvel::test::DataHome().c_str(), 1);
  const std::string runtime = pattern + "/runtime";
  std::filesystem::create_directory(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("GIO_USE_VFS", "local", 1);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::filesystem::remove_all(pattern);
  return result;
}
