#pragma once
// The headless platform as the current backend, for as long as it exists.
#include "platform/headless/headless_backend.h"

namespace quorvel::tk::test {

struct CurrentHeadless : headless::HeadlessBackend {
  CurrentHeadless() { SetCurrentBackend(this); }
  ~CurrentHeadless() override { SetCurrentBackend(nullptr); }
};

}  // namespace quorvel::tk::test
