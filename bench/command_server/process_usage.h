#pragma once
// What this process holds: CPU time, open descriptors, resident memory.
#include <cstddef>

namespace bench {

double ProcessCpuSeconds();
std::size_t OpenDescriptors();  // entries of /proc/self/fd
std::size_t ResidentBytes();    // from /proc/self/statm
void RaiseDescriptorLimit();    // soft limit up to the hard limit

}  // namespace bench
