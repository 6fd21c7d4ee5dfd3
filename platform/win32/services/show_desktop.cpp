#include "platform/win32/services/show_desktop.h"

#include <shldisp.h>

#include "platform/win32/com_ptr.h"
#include "platform/win32/services/com_scope.h"

namespace quorvel::tk::win32 {

HRESULT ToggleDesktop() {
  const ComScope com;
  if (FAILED(com.Result())) return com.Result();
  ComPtr<IShellDispatch4> shell;
  const HRESULT created =
      CoCreateInstance(CLSID_Shell, nullptr, CLSCTX_INPROC_SERVER, IID_IShellDispatch4, shell.OutVoid());
  if (FAILED(created)) return created;
  return shell->ToggleDesktop();
}

}  // namespace quorvel::tk::win32
