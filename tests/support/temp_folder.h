#pragma once
// A folder of a test run's own under the system's temporary folder, removed
// with everything in it when its holder goes; and files written and read
// whole.
#include <string>
#include <string_view>

namespace quorvel::test {

class TempFolder {
 public:
  // A new, empty folder whose name starts with `prefix`.
  explicit TempFolder(std::string_view prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  // Writes `content` to `name` inside the folder; returns the file's path.
  std::string Write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

// Writes `content` to `path`, making the folders above it first.
void WriteFile(const std::string& path, const std::string& content);
// The whole of a file, or empty when there is none.
std::string ReadFile(const std::string& path);

}  // namespace quorvel::test
