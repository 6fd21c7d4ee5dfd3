#pragma once
// Where the backend gets its web view peers. One engine is linked in; this
// function is all the backend knows of it.
#include <memory>

#include "toolkit/web_browser.h"

namespace quorvel::tk::win32 {

std::unique_ptr<web::WebViewPeer> MakeWebViewPeer(web::WebBrowser& browser);

}  // namespace quorvel::tk::win32
