// Shell services on Windows: the module's path, the shell's special folders,
// shell links, ShellExecuteW and the shell's show-desktop.
#include "platform/win32/windows_api.h"
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "common/ansi_text.h"
#include "platform/win32/services/com_scope.h"
#include "platform/win32/services/shell_folders.h"
#include "platform/win32/services/shell_link.h"
#include "platform/win32/services/show_desktop.h"
#include "platform/win32/services/unique_handle.h"
#include "platform/win32/services/win32_services.h"
#include "platform/win32/win32_error.h"

namespace quorvel::tk::win32 {
namespace {

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

void DebugLine(const std::string& utf8) { OutputDebugStringW(Wide(u"shell: " + FromUtf8(utf8))); }

int Csidl(shell::SpecialFolder folder) {
  switch (folder) {
    case shell::SpecialFolder::DesktopDirectory: return CSIDL_DESKTOPDIRECTORY;
    case shell::SpecialFolder::Programs: return CSIDL_PROGRAMS;
    case shell::SpecialFolder::Startup: return CSIDL_STARTUP;
    case shell::SpecialFolder::Desktop: break;
  }
  return CSIDL_DESKTOP;
}

class Win32ShellServices : public shell::ShellServices {
 public:
  std::u16string ExecutablePath() override {
    // A path cut at MAX_PATH would name another file: the buffer grows
    // until the whole path fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
      const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
      if (length == 0) return {};
      if (length < buffer.size()) return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), length);
      buffer.resize(buffer.size() * 2);
    }
  }

  std::optional<std::u16string> FolderPath(shell::SpecialFolder folder) override {
    auto path = SpecialFolderPath(Csidl(folder));
    // The desktop directory must also resolve through the shell's item
    // lists: a shortcut is written only where both name it.
    if (path && folder == shell::SpecialFolder::DesktopDirectory && !DesktopDirectoryFromItemList())
      return std::nullopt;
    return path;
  }

  char16_t PathSeparator() const override { return u'\\'; }

  std::u16string LinkFileName(std::u16string_view shortcut_name) const override {
    return std::u16string(shortcut_name) + u".lnk";
  }

  bool FileExists(std::u16string_view path) override {
    return GetFileAttributesW(Wide(std::u16string(path))) != INVALID_FILE_ATTRIBUTES;
  }

  bool WriteShortcut(const shell::ShortcutSpec& link) override {
    const ComScope com;
    if (FAILED(com.Result())) {
      DebugLine(DescribeFailure("CoInitialize", static_cast<unsigned long>(com.Result()), "HRESULT"));
      return false;
    }
    try {
      SaveShellLink(link);
      return true;
    } catch (const Exception& failure) {
      DebugLine(failure.what());
      return false;
    }
  }

  bool ShowDesktop() override {
    const HRESULT result = ToggleDesktop();
    if (FAILED(result))
      DebugLine(DescribeFailure("IShellDispatch4::ToggleDesktop", static_cast<unsigned long>(result), "HRESULT"));
    return SUCCEEDED(result);
  }

  bool OpenUrl(std::u16string_view url) override {
    // The handler that opens the page may be a shell extension, which needs
    // COM. ShellExecuteW reports success as a value above 32.
    const ComScope com;
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", Wide(std::u16string(url)), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
  }

  // A named mutex of the number's own in the session's namespace, which the
  // system closes when the process ends, however it ends.
  bool ClaimCopy(int number) override {
    const std::wstring name = L"Local\\Quorvel.Launcher.Copy." + std::to_wstring(number);
    UniqueHandle mutex(CreateMutexW(nullptr, FALSE, name.c_str()));
    if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) return false;
    claims_.push_back(std::move(mutex));
    return true;
  }

 private:
  std::vector<UniqueHandle> claims_;  // the copy numbers' mutexes, held until the end
};

}  // namespace

std::unique_ptr<shell::ShellServices> MakeShellServices() { return std::make_unique<Win32ShellServices>(); }

}  // namespace quorvel::tk::win32
