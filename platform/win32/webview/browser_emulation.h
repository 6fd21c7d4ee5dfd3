#pragma once
// The WebBrowser control renders in an old document mode unless the program
// that hosts it is listed under FEATURE_BROWSER_EMULATION. The launcher
// lists itself, for the current user, with the newest mode the installed
// engine has, before its first control is created.
#include <cstdint>
#include <optional>
#include <string>

namespace quorvel::tk::win32 {

// The emulation value for an engine version such as "11.0.9600.18860":
// the newest mode of that engine, forced whatever the page's doctype says
// (11001, 10001, 9999, 8888, 7000); nullopt for a version not understood.
std::optional<std::uint32_t> EmulationValueForVersion(std::u16string_view version);

// Writes the value for this executable once per process (later calls do
// nothing). False when the engine's version cannot be read or the value
// cannot be written; the control then keeps its default mode.
bool EnsureNewestDocumentMode();

// The key the value is written under, in HKEY_CURRENT_USER.
constexpr const wchar_t* kBrowserEmulationKey =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";

}  // namespace quorvel::tk::win32
