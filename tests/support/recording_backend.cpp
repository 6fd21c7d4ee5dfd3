#include "tests/support/recording_backend.h"

namespace quorvel::test {

int NoAnswer() { return tk::IDNO; }

}  // namespace quorvel::test
