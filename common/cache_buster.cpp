#include "common/cache_buster.h"

namespace quorvel {

CacheBuster& SharedCacheBuster() {
  static CacheBuster generator;
  return generator;
}

}  // namespace quorvel
