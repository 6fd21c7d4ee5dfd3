#include "toolkit/web_browser.h"

#include "toolkit/application.h"
#include "toolkit/exception.h"

namespace quorvel::web {

WebBrowser::WebBrowser(tk::WinControl* parent) : tk::WinControl(tk::ControlKind::WebView, parent) {
  page_handle_ = tk::WindowRegistry::NewHandle(Handle(), nullptr);
  AttachPeer();
}

WebBrowser::~WebBrowser() { tk::WindowRegistry::Release(page_handle_); }

WebViewPeer& WebBrowser::Engine() const {
  auto* peer = dynamic_cast<WebViewPeer*>(Peer());
  if (peer == nullptr) throw tk::Exception("web view has no engine");
  return *peer;
}

void WebBrowser::Navigate(std::u16string_view url) { Engine().Navigate(url); }
void WebBrowser::Stop() { Engine().Stop(); }
void WebBrowser::Refresh() { Engine().Refresh(); }
std::shared_ptr<Document> WebBrowser::GetDocument() { return Engine().GetDocument(); }
std::shared_ptr<InPlaceActiveObject> WebBrowser::GetApplication() { return Engine().GetApplication(); }
std::u16string WebBrowser::LocationURL() { return Engine().LocationURL(); }
bool WebBrowser::Busy() { return Engine().Busy(); }

void WebBrowser::FireNavigateComplete2(FrameRef frame, const std::u16string& url) {
  if (OnNavigateComplete2) tk::Application::Instance().HandleEvent([&] { OnNavigateComplete2(*this, frame, url); });
}

void WebBrowser::FireDocumentComplete(FrameRef frame, const std::u16string& url) {
  if (OnDocumentComplete) tk::Application::Instance().HandleEvent([&] { OnDocumentComplete(*this, frame, url); });
}

}  // namespace quorvel::web
