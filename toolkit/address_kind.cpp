#include "toolkit/address_kind.h"

#include <algorithm>
#include <array>

namespace quorvel::web {
namespace {

constexpr std::array<std::u16string_view, 7> kPageSchemes = {u"http", u"https",      u"about", u"data",
                                                             u"blob", u"javascript", u"res"};

// Handlers that run a program, a script or a search over local files for
// what the address says, or open a document with its macros: a page must
// not reach them, whatever the player answers. A local file (file:) is one
// of them: the Windows control hands a program it is asked to show to the
// shell to run.
constexpr std::u16string_view kCodeSchemes[] = {
    u"file",  u"search-ms", u"search",  u"its",   u"mk",  u"hcp", u"help",
    u"ghelp", u"vbscript",  u"jscript", u"shell", u"smb", u"nfs", u"jar",
};
// Every "ms-" scheme is one of Windows' own handlers (ms-msdt:, ms-officecmd:,
// ms-appinstaller:, the Office documents' ms-word: and the like).
constexpr std::u16string_view kCodePrefix = u"ms-";

bool IsSchemeChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' ||
         c == u'.';
}

template <class List>
bool Contains(const List& list, std::u16string_view scheme) {
  return std::find(std::begin(list), std::end(list), scheme) != std::end(list);
}

}  // namespace

std::u16string SchemeOf(std::u16string_view url) {
  const auto colon = url.find(u':');
  // A scheme starts with a letter; one letter alone is a drive ("C:\").
  if (colon == std::u16string_view::npos || colon < 2) return {};
  const char16_t first = url[0];
  if (!((first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z'))) return {};
  std::u16string scheme(url.substr(0, colon));
  for (char16_t& c : scheme) {
    if (!IsSchemeChar(c)) return {};
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return scheme;
}

AddressKind KindOf(std::u16string_view url) {
  const std::u16string scheme = SchemeOf(url);
  if (scheme.empty()) return AddressKind::Refused;
  if (scheme == u"client") return AddressKind::Launcher;
  if (Contains(kPageSchemes, scheme)) return AddressKind::Page;
  if (Contains(kCodeSchemes, scheme) || scheme.starts_with(kCodePrefix)) return AddressKind::Refused;
  return AddressKind::OtherProgram;
}

bool IsBrowserAddress(std::u16string_view url) {
  const std::u16string scheme = SchemeOf(url);
  return scheme == u"http" || scheme == u"https";
}

std::string PageSchemeAlternation() {
  std::string out;
  for (std::u16string_view scheme : kPageSchemes) {
    if (!out.empty()) out += '|';
    out.append(scheme.begin(), scheme.end());  // ASCII
  }
  return out;
}

std::u16string ProgramKindOf(std::u16string_view url) {
  const std::u16string scheme = SchemeOf(url);
  if (scheme == u"mailto") return u"邮件程序";
  if (scheme == u"tel" || scheme == u"callto" || scheme == u"sip" || scheme == u"sips") return u"电话程序";
  if (scheme == u"sms" || scheme == u"mms") return u"短信程序";
  if (scheme == u"magnet" || scheme == u"ed2k" || scheme == u"thunder") return u"下载程序";
  if (scheme == u"ftp") return u"文件传输程序";
  return u"“" + scheme + u":”链接的关联程序";
}

}  // namespace quorvel::web
