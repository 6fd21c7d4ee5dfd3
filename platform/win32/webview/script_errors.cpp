#include "platform/win32/webview/script_errors.h"

#include <string>

#include <mshtml.h>

#include "platform/win32/com_ptr.h"
#include "platform/win32/webview/com_text.h"

namespace quorvel::tk::win32 {

namespace {

// A property of the error event by name: the error fields are not on the
// event object's own interface, only reachable through IDispatch.
bool ReadProperty(IDispatch* object, const wchar_t* name, Variant& value) {
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return false;
  DISPPARAMS none{};
  return SUCCEEDED(
      object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, value.Out(), nullptr, nullptr));
}

std::u16string TextProperty(IDispatch* object, const wchar_t* name) {
  Variant value;
  if (!ReadProperty(object, name, value) || V_VT(&value.Ref()) != VT_BSTR) return {};
  BSTR text = V_BSTR(&value.Ref());
  return text != nullptr ? FromWide(text, ::SysStringLen(text)) : std::u16string();
}

long LongProperty(IDispatch* object, const wchar_t* name) {
  Variant value;
  if (!ReadProperty(object, name, value)) return 0;
  if (FAILED(::VariantChangeType(value.Get(), value.Get(), 0, VT_I4))) return 0;
  return V_I4(&value.Ref());
}

}  // namespace

std::u16string ScriptErrorLine(const std::u16string& message, const std::u16string& url, long line) {
  const std::string number = std::to_string(line);
  return u"脚本错误：" + message + u" (" + url + u":" + std::u16string(number.begin(), number.end()) + u")";
}

void ReportScriptError(IUnknown* document) {
  if (document == nullptr) return;
  const auto html = ComPtr<IUnknown>::Borrow(document).As<IHTMLDocument2>();
  if (!html) return;
  ComPtr<IHTMLWindow2> window;
  if (FAILED(html->get_parentWindow(window.Out())) || !window) return;
  ComPtr<IHTMLEventObj> event;
  if (FAILED(window->get_event(event.Out())) || !event) return;
  const auto fields = event.As<IDispatch>();
  if (!fields) return;
  const std::u16string line =
      ScriptErrorLine(TextProperty(fields.Get(), L"errorMessage"), TextProperty(fields.Get(), L"errorUrl"),
                      LongProperty(fields.Get(), L"errorLine"));
  ::OutputDebugStringW(WidePtr(line));
}

}  // namespace quorvel::tk::win32
