#pragma once
// The embedded web view as the windows use it: navigate, stop, reload, the
// current document (scripts, body border, title), the in-place active object
// that takes accelerator keys, the address, the busy flag, and the
// navigate-complete and document-complete events. Each platform supplies the
// engine behind it as a WebViewPeer.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/control.h"

namespace quorvel::web {

// The page's script window.
class HtmlWindow {
 public:
  virtual ~HtmlWindow() = default;
  // Runs a script in the page; its result and status are not reported.
  virtual void ExecScript(std::u16string_view code, std::u16string_view language) = 0;
};

class HtmlDocument {
 public:
  virtual ~HtmlDocument() = default;
  // The document's window, or nullptr.
  virtual std::shared_ptr<HtmlWindow> ParentWindow() = 0;
  // False when the document has no body element or the body no style.
  virtual bool HasBodyStyle() = 0;
  // Sets the body style's border width to the empty value.
  virtual void ClearBodyBorderWidth() = 0;
  virtual std::u16string Title() = 0;
};

// What the Document property yields: maybe an HTML document.
class Document {
 public:
  virtual ~Document() = default;
  // The HTML document interface, or nullptr when the document is not HTML.
  virtual std::shared_ptr<HtmlDocument> AsHtml() = 0;
};

// The view's in-place active object: offered key messages for the page's
// accelerators.
class InPlaceActiveObject {
 public:
  virtual ~InPlaceActiveObject() = default;
  virtual bool TranslateAccelerator(const tk::Message& msg) = 0;
};

class WebViewPeer : public tk::ControlPeer {
 public:
  virtual void Navigate(std::u16string_view url) = 0;
  virtual void Stop() = 0;
  virtual void Refresh() = 0;
  virtual std::shared_ptr<Document> GetDocument() = 0;
  virtual std::shared_ptr<InPlaceActiveObject> GetApplication() = 0;
  virtual std::u16string LocationURL() = 0;
  virtual bool Busy() = 0;
};

// The frame a navigation event is about; the windows never look at it.
using FrameRef = const void*;
using WebEvent = std::function<void(tk::Control& sender, FrameRef frame, const std::u16string& url)>;

class WebBrowser : public tk::WinControl {
 public:
  explicit WebBrowser(tk::WinControl* parent);
  ~WebBrowser() override;

  // Calls fail with tk::Exception when the engine rejects them.
  void Navigate(std::u16string_view url);
  void Stop();
  void Refresh();
  std::shared_ptr<Document> GetDocument();
  std::shared_ptr<InPlaceActiveObject> GetApplication();
  std::u16string LocationURL();
  bool Busy();

  // The window the page's own windows lie inside (for IsChild and the
  // dialog keyboard step): a child of Handle().
  tk::WindowHandle PageHandle() const { return page_handle_; }

  WebEvent OnNavigateComplete2;
  WebEvent OnDocumentComplete;
  // Set by the owner whose navigation handler launches games: true for an
  // address that handler takes as a launch. A page's request for a new
  // window on such an address is reported as a completed navigation, never
  // opened (see navigation_policy.h).
  std::function<bool(const std::u16string& url)> IsLaunchAddress;
  // Raised by the platform, on the UI thread.
  void FireNavigateComplete2(FrameRef frame, const std::u16string& url);
  void FireDocumentComplete(FrameRef frame, const std::u16string& url);

 private:
  WebViewPeer& Engine() const;
  tk::WindowHandle page_handle_;
};

}  // namespace quorvel::web
