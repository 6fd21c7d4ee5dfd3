#include "forms/launcher_state.h"

namespace quorvel {
LauncherStateRecord LauncherState;
}
