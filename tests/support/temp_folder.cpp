#include "tests/support/temp_folder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace quorvel::test {

namespace fs = std::filesystem;

TempFolder::TempFolder(std::string_view prefix) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const fs::path base = fs::temp_directory_path();
  // A name nobody else holds: create_directory reports whether it made it.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::ostringstream name;
    name << prefix << std::hex << random();
    const fs::path candidate = base / name.str();
    std::error_code error;
    if (fs::create_directory(candidate, error)) {
      path_ = candidate.string();
      return;
    }
  }
  throw std::runtime_error("no temporary folder could be made under " + base.string());
}

TempFolder::~TempFolder() {
  // A helper process (WebKit's network process, for one) may still be
  // tidying its data in there as it ends: what it removed need not be
  // removed again, and what it wrote meanwhile goes on the next attempt.
  std::error_code error;
  for (int attempt = 0; attempt < 5 && fs::exists(path_, error); ++attempt) {
    fs::remove_all(path_, error);
    if (error) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

std::string TempFolder::Write(const std::string& name, const std::string& content) const {
  std::string path = path_ + "/" + name;
  WriteFile(path, content);
  return path;
}

void WriteFile(const std::string& path, const std::string& content) {
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace quorvel::test
