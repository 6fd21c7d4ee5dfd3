// Prints the memory that a group of processes occupies together: the number
// of distinct physical pages resident in any of them, in KiB. A page of a
// shared library or font mapped by several of the processes counts once;
// pages they share with processes outside the group count in full. Unlike
// PSS, the figure does not change when unrelated programs on the machine map
// the same files. Needs root (page frame numbers are hidden otherwise):
// without them it prints "unavailable" and exits with 2.
//   startup_footprint PID...
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Range {
  uint64_t start, end;
};

// The mappings of a process that have resident pages.
std::vector<Range> ResidentRanges(long pid) {
  std::vector<Range> out;
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  std::string line;
  Range current{0, 0};
  while (std::getline(smaps, line)) {
    const size_t dash = line.find('-');
    const size_t space = line.find(' ');
    if (dash != std::string::npos && space != std::string::npos && dash < space &&
        line.find_first_not_of("0123456789abcdef") == dash) {
      current.start = std::strtoull(line.substr(0, dash).c_str(), nullptr, 16);
      current.end = std::strtoull(line.substr(dash + 1, space - dash - 1).c_str(), nullptr, 16);
    } else if (line.rfind("Rss:", 0) == 0) {
      if (std::strtoull(line.c_str() + 4, nullptr, 10) > 0) out.push_back(current);
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  std::vector<uint64_t> frames;
  bool any_frame = false;
  for (int i = 1; i < argc; ++i) {
    const long pid = std::strtol(argv[i], nullptr, 10);
    const int fd = open(("/proc/" + std::to_string(pid) + "/pagemap").c_str(), O_RDONLY);
    if (fd < 0) continue;  // the process has gone
    std::vector<uint64_t> entries(1 << 16);
    for (const Range& r : ResidentRanges(pid)) {
      for (uint64_t at = r.start; at < r.end;) {
        const uint64_t count = std::min<uint64_t>(entries.size(), (r.end - at) / page);
        const ssize_t got = pread(fd, entries.data(), count * 8, static_cast<off_t>(at / page * 8));
        if (got <= 0) break;
        for (ssize_t k = 0; k < got / 8; ++k) {
          const uint64_t e = entries[k];
          if ((e >> 63) == 0) continue;  // not present (or swapped)
          const uint64_t frame = e & ((uint64_t{1} << 55) - 1);
          if (frame != 0) {
            frames.push_back(frame);
            any_frame = true;
          }
        }
        at += static_cast<uint64_t>(got / 8) * page;
      }
    }
    close(fd);
  }
  if (!any_frame) {
    std::puts("unavailable");
    return 2;
  }
  std::sort(frames.begin(), frames.end());
  const size_t distinct = static_cast<size_t>(std::unique(frames.begin(), frames.end()) - frames.begin());
  std::printf("%llu\n", static_cast<unsigned long long>(distinct * page / 1024));
  return 0;
}
