#include "platform/win32/standin/page_fetch.h"

#include <memory>
#include <string>

#include "common/ansi_text.h"
#include "platform/win32/native_window.h"
#include "platform/win32/windows_api.h"
#include <wininet.h>

namespace quorvel::tk::win32::standin {
namespace {

struct CloseInternetHandle {
  void operator()(HINTERNET handle) const { InternetCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, CloseInternetHandle>;

constexpr DWORD kConnectMs = 3000;
constexpr DWORD kReceiveMs = 5000;
constexpr size_t kMostBytes = 4 << 20;

Fetched Failed(DWORD error) {
  Fetched f;
  f.status = static_cast<long>(error);
  return f;
}

}  // namespace

Fetched Fetch(std::u16string_view url) {
  // Through the user's Internet settings, proxy included, as the control
  // fetches: a test can then serve the build's fixed hosts from a port it
  // bound itself, as their proxy.
  InternetHandle session(InternetOpenW(L"Quorvel stand-in", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session) return Failed(GetLastError());
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT})
    InternetSetOptionW(session.get(), option, const_cast<DWORD*>(&kConnectMs), sizeof(DWORD));
  InternetSetOptionW(session.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, const_cast<DWORD*>(&kReceiveMs), sizeof(DWORD));
  const DWORD flags = INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                      INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_PRAGMA_NOCACHE;
  InternetHandle request(InternetOpenUrlW(session.get(), Wide(url).c_str(), nullptr, 0, flags, 0));
  if (!request) return Failed(GetLastError());

  Fetched f;
  DWORD status = 0, size = sizeof(status), index = 0;
  if (!HttpQueryInfoW(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, &index))
    return Failed(GetLastError());
  f.status = static_cast<long>(status);
  if (status >= 300 && status < 400) {
    wchar_t location[4096] = {};
    DWORD bytes = sizeof(location) - sizeof(wchar_t);
    index = 0;
    if (HttpQueryInfoW(request.get(), HTTP_QUERY_LOCATION, location, &bytes, &index)) {
      f.outcome = Fetched::Outcome::Redirect;
      f.location = FromWide(location);
      return f;
    }
  }
  std::string bytes;
  char chunk[16384];
  DWORD read = 0;
  while (bytes.size() < kMostBytes && InternetReadFile(request.get(), chunk, sizeof(chunk), &read) && read > 0)
    bytes.append(chunk, read);
  f.outcome = Fetched::Outcome::Page;
  f.body = FromUtf8(bytes);
  return f;
}

}  // namespace quorvel::tk::win32::standin
