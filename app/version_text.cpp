#include "app/version_text.h"

#include <string_view>

#include "common/ansi_text.h"
#include "forms/publisher_hosts.h"
#include "quorvel_version.h"

namespace quorvel {

bool AsksForVersion(int argc, const char* const* argv) { return argc > 1 && std::string_view(argv[1]) == "--version"; }

std::string VersionText() {
  return std::string("quorvel ") + QUORVEL_VERSION_TEXT + "\n" + "resource host: " + ToUtf8(ResourceHost) + "\n" +
         "platform host: " + ToUtf8(PlatformHost) + "\n";
}

}  // namespace quorvel
