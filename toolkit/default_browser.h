#pragma once
// A web page the launcher does not show itself (a link button's page, a
// page's new window) opens in the player's default browser. Where no
// browser takes it, the click must not just do nothing: a message box gives
// the address to open by hand.
#include <string_view>

namespace quorvel::tk {

class Form;

// `owner` is the window the message box belongs to (null for none).
void OpenInDefaultBrowser(Form* owner, std::u16string_view url);

}  // namespace quorvel::tk
