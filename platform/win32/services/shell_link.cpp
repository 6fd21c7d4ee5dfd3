#include "platform/win32/services/shell_link.h"

#include "platform/win32/windows_api.h"
#include <shlobj.h>

#include "platform/win32/com_ptr.h"
#include "platform/win32/win32_error.h"

namespace quorvel::tk::win32 {
namespace {

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

}  // namespace

void SaveShellLink(const shell::ShortcutSpec& link) {
  ComPtr<IShellLinkW> shell_link;
  CheckHr(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, shell_link.OutVoid()),
          "CoCreateInstance(ShellLink)");
  CheckHr(shell_link->SetPath(Wide(link.target_path)), "IShellLinkW::SetPath");
  CheckHr(shell_link->SetDescription(Wide(link.description)), "IShellLinkW::SetDescription");
  CheckHr(shell_link->SetShowCmd(link.show_command), "IShellLinkW::SetShowCmd");
  const ComPtr<IPersistFile> file = shell_link.As<IPersistFile>();
  if (!file) throw Exception("IShellLinkW::QueryInterface(IPersistFile) failed");
  CheckHr(file->Save(Wide(link.link_path), TRUE), "IPersistFile::Save");
}

}  // namespace quorvel::tk::win32
