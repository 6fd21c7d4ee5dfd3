#include "toolkit/navigation_error_page.h"

#include "common/ansi_text.h"
#include "common/web_address.h"

namespace quorvel::web {
namespace {

// Text for an HTML element or a double-quoted attribute.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// At most this many UTF-16 units of an address are shown: its start and its
// end, around an ellipsis. Two lines of the panel hold them.
constexpr size_t kShownHead = 72;
constexpr size_t kShownTail = 36;

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::u16string Shortened(std::u16string_view url) {
  if (url.size() <= kShownHead + kShownTail + 1) return std::u16string(url);
  size_t head = kShownHead, tail = url.size() - kShownTail;
  // Never half a character: a pair of surrogates stays together.
  if (IsLowSurrogate(url[head])) --head;
  if (IsLowSurrogate(url[tail])) ++tail;
  return std::u16string(url.substr(0, head)) + u"\u2026" + std::u16string(url.substr(tail));
}

const char* Explanation(NavigationFailure failure) {
  switch (failure) {
    case NavigationFailure::NoNetwork: return "无法连接到网络，请检查网络连接后重试。";
    case NavigationFailure::Refused: return "服务器暂时无法连接，请稍后重试。";
    case NavigationFailure::NotFound: return "服务器上找不到该页面。";
    case NavigationFailure::Other:
    case NavigationFailure::ServerPage: break;
  }
  return "页面加载失败，请稍后重试。";
}

}  // namespace

std::string NavigationErrorPage(std::u16string_view failed_url, NavigationFailure failure) {
  const std::string address = Escape(ToUtf8(failed_url));
  const std::string shown = Escape(ToUtf8(Shortened(failed_url)));
  std::string page =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>页面加载失败</title>"
      "<style>html,body{margin:0;height:100%;background:#0e0905;color:#cccccc;"
      "font:14px sans-serif;overflow:hidden}"
      ".box{position:absolute;top:40%;left:0;right:0;text-align:center}"
      "h1{font-size:18px;color:#e8d9b0;margin:0 0 12px}"
      ".url{color:#8a7d66;font-size:12px;word-break:break-all;margin:8px 40px;max-height:3em;overflow:hidden}"
      "a{display:inline-block;margin-top:16px;padding:6px 24px;border:1px solid #8a6a2a;"
      "color:#e8d9b0;text-decoration:none}</style></head><body><div class=\"box\">"
      "<h1>页面加载失败</h1><div>";
  page += Explanation(failure);
  page += "</div><div class=\"url\" title=\"";
  page += address;
  page += "\">";
  page += shown;
  page += "</div>";
  if (IsWebAddress(failed_url)) {
    page += "<a id=\"retry\" href=\"";
    page += address;
    page += "\" title=\"";
    page += address;
    page += "\">重试</a>";
  }
  page += "</div></body></html>";
  return page;
}

}  // namespace quorvel::web
