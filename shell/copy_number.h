#pragma once
// Which copy of the launcher this process is, among those the player runs
// side by side (one per account): the first copy is 1.
#include "shell/shell_services.h"

namespace quorvel::shell {

// The highest copy number looked for.
inline constexpr int kMostCopies = 32;

// Claims the lowest copy number that no running copy holds, for the rest of
// the process. 1 when no number can be claimed (nothing tells this copy
// apart then, and it looks as a lone copy does).
int ClaimCopyNumber(ShellServices& shell);

}  // namespace quorvel::shell
