#include "shell/copy_number.h"

namespace quorvel::shell {

int ClaimCopyNumber(ShellServices& shell) {
  // A copy that ended gives its number back: the next copy started takes
  // the lowest free one, so two copies stay 1 and 2 however often one of
  // them is restarted.
  for (int number = 1; number <= kMostCopies; ++number)
    if (shell.ClaimCopy(number)) return number;
  return 1;
}

}  // namespace quorvel::shell
