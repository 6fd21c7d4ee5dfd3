#include "toolkit/backend.h"

#include "toolkit/form.h"
#include "toolkit/web_browser.h"
#include "toolkit/windowless_peers.h"

namespace quorvel::tk {

std::unique_ptr<ControlPeer> Backend::CreatePeer(Control& control) {
  switch (control.Kind()) {
    case ControlKind::Form: return CreateFormPeer(static_cast<Form&>(control));
    case ControlKind::Panel: return CreatePanelPeer(static_cast<Panel&>(control));
    case ControlKind::Image: return std::make_unique<ImagePeer>(static_cast<Image&>(control));
    case ControlKind::Label: return CreateLabelPeer(static_cast<Label&>(control));
    case ControlKind::Edit: return CreateEditPeer(static_cast<Edit&>(control));
    case ControlKind::Button: return CreateButtonPeer(static_cast<Button&>(control));
    case ControlKind::Graphic: return std::make_unique<GraphicControlPeer>(static_cast<GraphicControl&>(control));
    case ControlKind::WebView: return CreateWebViewPeer(static_cast<web::WebBrowser&>(control));
  }
  return nullptr;
}

}  // namespace quorvel::tk
