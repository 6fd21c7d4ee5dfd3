#include "app/launcher_state.h"

namespace quorvel {
LauncherStateRecord LauncherState;
}
