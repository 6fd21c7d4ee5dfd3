#include "tests/win32_webview/fake_mshtml.h"

namespace quorvel::testing {

std::u16string TextOf(BSTR text) {
  return text != nullptr ? std::u16string(reinterpret_cast<const char16_t*>(text), ::SysStringLen(text)) : u"";
}

namespace {

template <typename Fake, typename Interface>
void HandOut(Fake* fake, Interface** out) {
  *out = nullptr;
  if (fake != nullptr) fake->Get()->QueryInterface(__uuidof(Interface), reinterpret_cast<void**>(out));
}

HRESULT __stdcall StylePutBorderWidth(IHTMLStyle* self, BSTR value) {
  auto& style = FakeStyle::From<FakeStyle>(self);
  ++style.border_width_puts;
  style.border_width = TextOf(value);
  return S_OK;
}

HRESULT __stdcall BodyGetStyle(IHTMLElement* self, IHTMLStyle** out) {
  HandOut(FakeBody::From<FakeBody>(self).style, out);
  return S_OK;
}

HRESULT __stdcall WindowExecScript(IHTMLWindow2* self, BSTR code, BSTR language, VARIANT* result) {
  auto& window = FakeWindow::From<FakeWindow>(self);
  window.scripts.push_back({TextOf(code), TextOf(language)});
  // As the engine does: the caller's empty variant receives the result.
  window.result.Get()->AddRef();
  V_VT(result) = VT_DISPATCH;
  V_DISPATCH(result) = window.result.Get();
  return S_OK;
}

HRESULT __stdcall DocumentGetParentWindow(IHTMLDocument2* self, IHTMLWindow2** out) {
  HandOut(FakeDocument::From<FakeDocument>(self).window, out);
  return S_OK;
}

HRESULT __stdcall DocumentGetBody(IHTMLDocument2* self, IHTMLElement** out) {
  HandOut(FakeDocument::From<FakeDocument>(self).body, out);
  return S_OK;
}

HRESULT __stdcall DocumentGetTitle(IHTMLDocument2* self, BSTR* out) {
  const auto& title = FakeDocument::From<FakeDocument>(self).title;
  *out = ::SysAllocStringLen(reinterpret_cast<const wchar_t*>(title.data()), static_cast<UINT>(title.size()));
  return S_OK;
}

HRESULT __stdcall DocumentWrite(IHTMLDocument2* self, SAFEARRAY* parts) {
  auto& document = FakeDocument::From<FakeDocument>(self);
  VARIANT* items = nullptr;
  if (FAILED(::SafeArrayAccessData(parts, reinterpret_cast<void**>(&items)))) return E_INVALIDARG;
  for (ULONG i = 0; i < parts->rgsabound[0].cElements; ++i)
    if (V_VT(&items[i]) == VT_BSTR) document.written += TextOf(V_BSTR(&items[i]));
  ::SafeArrayUnaccessData(parts);
  return S_OK;
}

HRESULT __stdcall DocumentClose(IHTMLDocument2* self) {
  ++FakeDocument::From<FakeDocument>(self).closes;
  return S_OK;
}

}  // namespace

FakeStyle::FakeStyle() : FakeCom<IHTMLStyle>({IID_IUnknown, IID_IDispatch, IID_IHTMLStyle}) {
  On(&IHTMLStyle::put_borderWidth, &StylePutBorderWidth);
}

FakeBody::FakeBody() : FakeCom<IHTMLElement>({IID_IUnknown, IID_IDispatch, IID_IHTMLElement}) {
  On(&IHTMLElement::get_style, &BodyGetStyle);
}

FakeWindow::FakeWindow() : FakeCom<IHTMLWindow2>({IID_IUnknown, IID_IDispatch, IID_IHTMLWindow2}) {
  On(&IHTMLWindow2::execScript, &WindowExecScript);
}

FakeDocument::FakeDocument(bool html)
    : FakeCom<IHTMLDocument2>(html ? std::initializer_list<IID>{IID_IUnknown, IID_IDispatch, IID_IHTMLDocument2}
                                   : std::initializer_list<IID>{IID_IUnknown, IID_IDispatch}) {
  On(&IHTMLDocument2::get_parentWindow, &DocumentGetParentWindow);
  On(&IHTMLDocument2::get_body, &DocumentGetBody);
  On(&IHTMLDocument2::get_title, &DocumentGetTitle);
  On(&IHTMLDocument2::write, &DocumentWrite);
  On(&IHTMLDocument2::close, &DocumentClose);
}

}  // namespace quorvel::testing
