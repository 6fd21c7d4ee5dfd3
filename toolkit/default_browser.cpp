#include "toolkit/default_browser.h"

#include <string>

#include "shell/shell_services.h"
#include "toolkit/backend.h"

namespace quorvel::tk {

void OpenInDefaultBrowser(Form* owner, std::u16string_view url) {
  Backend& backend = CurrentBackend();
  if (backend.Shell().OpenUrl(url)) return;
  backend.ShowMessage(owner, u"无法打开默认浏览器。请在浏览器中手动打开以下地址：\n" + std::u16string(url), u"提示");
}

}  // namespace quorvel::tk
