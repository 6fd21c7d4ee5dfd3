#pragma once
// The runtime library's linear congruential generator, used for the "ver="
// cache-busting numbers of the publisher's pages. UI thread only.
#include <cstdint>

namespace quorvel {

class CacheBuster {
 public:
  // Sets the state to `seed`, then draws one number and throws it away.
  void Seed(std::uint32_t seed) {
    state_ = seed;
    Next();
  }
  // state := state * 22695477 + 1 (mod 2^32); yields bits 16..30, 0..32767.
  int Next() {
    state_ = state_ * 22695477u + 1u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }

 private:
  std::uint32_t state_ = 0;
};

// The one generator of the process, shared by the server list and the link buttons.
CacheBuster& SharedCacheBuster();

}  // namespace quorvel
