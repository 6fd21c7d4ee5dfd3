#include "platform/win32/webview/mshtml_document.h"

#include <mshtml.h>

#include "platform/win32/webview/com_text.h"

namespace quorvel::tk::win32 {

namespace {

class MshtmlWindow : public web::HtmlWindow {
 public:
  explicit MshtmlWindow(ComPtr<IHTMLWindow2> window) : window_(std::move(window)) {}
  void ExecScript(std::u16string_view code, std::u16string_view language) override {
    const Bstr script(code);
    const Bstr lang(language);
    Variant result;
    // The script's result and status are not the windows' concern.
    window_->execScript(script.Get(), lang.Get(), result.Out());
  }

 private:
  ComPtr<IHTMLWindow2> window_;
};

class MshtmlHtmlDocument : public web::HtmlDocument {
 public:
  explicit MshtmlHtmlDocument(ComPtr<IHTMLDocument2> document) : document_(std::move(document)) {}

  std::shared_ptr<web::HtmlWindow> ParentWindow() override {
    ComPtr<IHTMLWindow2> window;
    if (FAILED(document_->get_parentWindow(window.Out())) || !window) return nullptr;
    return std::make_shared<MshtmlWindow>(std::move(window));
  }
  bool HasBodyStyle() override { return static_cast<bool>(BodyStyle()); }
  void ClearBodyBorderWidth() override {
    // A null BSTR is the empty value: the border width falls back to the
    // page's own style sheets.
    if (const auto style = BodyStyle()) style->put_borderWidth(nullptr);
  }
  std::u16string Title() override {
    Bstr title;
    if (FAILED(document_->get_title(title.Out()))) return {};
    return title.Text();
  }

 private:
  ComPtr<IHTMLStyle> BodyStyle() {
    ComPtr<IHTMLElement> body;
    if (FAILED(document_->get_body(body.Out())) || !body) return {};
    ComPtr<IHTMLStyle> style;
    if (FAILED(body->get_style(style.Out()))) return {};
    return style;
  }

  ComPtr<IHTMLDocument2> document_;
};

class MshtmlDocument : public web::Document {
 public:
  explicit MshtmlDocument(ComPtr<IDispatch> document) : document_(std::move(document)) {}
  std::shared_ptr<web::HtmlDocument> AsHtml() override {
    auto html = document_.As<IHTMLDocument2>();
    if (!html) return nullptr;
    return std::make_shared<MshtmlHtmlDocument>(std::move(html));
  }

 private:
  ComPtr<IDispatch> document_;
};

}  // namespace

std::shared_ptr<web::Document> WrapDocument(ComPtr<IDispatch> document) {
  if (!document) return nullptr;
  return std::make_shared<MshtmlDocument>(std::move(document));
}

bool WriteDocument(IDispatch* document, std::u16string_view html) {
  if (document == nullptr) return false;
  const auto doc = ComPtr<IDispatch>::Borrow(document).As<IHTMLDocument2>();
  if (!doc) return false;
  // write() takes its text as an array of variants; the array owns the
  // string it is given and frees it with itself.
  SAFEARRAY* parts = ::SafeArrayCreateVector(VT_VARIANT, 0, 1);
  if (parts == nullptr) return false;
  struct Destroy {
    SAFEARRAY* array;
    ~Destroy() { ::SafeArrayDestroy(array); }
  } destroy{parts};
  VARIANT* item = nullptr;
  if (FAILED(::SafeArrayAccessData(parts, reinterpret_cast<void**>(&item)))) return false;
  V_VT(item) = VT_BSTR;
  V_BSTR(item) = ::SysAllocStringLen(WidePtr(html), static_cast<UINT>(html.size()));
  ::SafeArrayUnaccessData(parts);
  if (V_BSTR(item) == nullptr) return false;
  if (FAILED(doc->write(parts))) return false;
  return SUCCEEDED(doc->close());
}

}  // namespace quorvel::tk::win32
