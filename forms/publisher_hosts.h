#pragma once
// The publisher's hosts, fixed when the launcher is built. A host may carry
// a port.
#ifndef QUORVEL_RESOURCE_HOST
#error "QUORVEL_RESOURCE_HOST must be set by the build"
#endif
#ifndef QUORVEL_PLATFORM_HOST
#error "QUORVEL_PLATFORM_HOST must be set by the build"
#endif

namespace quorvel {

// Server-list and link pages, publish-index page.
inline constexpr char16_t ResourceHost[] = u"" QUORVEL_RESOURCE_HOST;
// Play-game pages.
inline constexpr char16_t PlatformHost[] = u"" QUORVEL_PLATFORM_HOST;

}  // namespace quorvel
