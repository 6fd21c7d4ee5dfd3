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
    case shell::SpecialFolder::Settings: return CSIDL_APPDATA;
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
    // The launcher's own folder in the roaming application data.
    if (path && folder == shell::SpecialFolder::Settings) *path += u"\\Quorvel";
    return path;
  }

  char16_t PathSeparator() const override { return u'\\'; }

  std::u16string LinkFileName(std::u16string_view shortcut_name) const override {
    return std::u16string(shortcut_name) + u".lnk";
  }

  bool FileExists(std::u16string_view path) override {
    return GetFileAttributesW(Wide(std::u16string(path))) != INVALID_FILE_ATTRIBUTES;
  }

  std::optional<std::string> ReadFile(std::u16string_view path, std::size_t max_bytes) override {
    const HANDLE opened = CreateFileW(Wide(std::u16string(path)), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return std::nullopt;
    const UniqueHandle file(opened);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0 || static_cast<ULONGLONG>(size.QuadPart) > max_bytes)
      return std::nullopt;
    std::string data(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    if (!data.empty() &&
        (!::ReadFile(file.Get(), data.data(), static_cast<DWORD>(data.size()), &got, nullptr) || got != data.size()))
      return std::nullopt;
    return data;
  }

  bool ReplaceFile(std::u16string_view path, std::string_view contents) override {
    const std::u16string target(path);
    const auto slash = target.rfind(u'\\');
    // The launcher's folder is made on its first write; the folder above it exists.
    if (slash != std::u16string::npos && !CreateDirectoryW(Wide(target.substr(0, slash)), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS)
      return false;
    // Written beside the file and moved over it.
    const std::u16string written = target + u".new";
    {
      const HANDLE created =
          CreateFileW(Wide(written), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (created == INVALID_HANDLE_VALUE) return false;
      UniqueHandle file(created);
      DWORD put = 0;
      if (!WriteFile(file.Get(), contents.data(), static_cast<DWORD>(contents.size()), &put, nullptr) ||
          put != contents.size() || !FlushFileBuffers(file.Get())) {
        file.Reset();
        DeleteFileW(Wide(written));
        return false;
      }
    }
    if (MoveFileExW(Wide(written), Wide(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    DeleteFileW(Wide(written));
    return false;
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
