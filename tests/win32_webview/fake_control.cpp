#include "tests/win32_webview/fake_control.h"

namespace quorvel::testing {

namespace {
BSTR NewBstr(const std::u16string& text) {
  return ::SysAllocStringLen(reinterpret_cast<const wchar_t*>(text.data()), static_cast<UINT>(text.size()));
}
}  // namespace

EventCall::~EventCall() {
  // The caller of the event owns every argument and frees it after the call.
  for (auto& arg : args_)
    if ((V_VT(&arg) & VT_BYREF) == 0) ::VariantClear(&arg);
  for (auto& value : referenced_) ::VariantClear(&value);
}

EventCall& EventCall::Frame(IDispatch* frame) {
  VARIANT v;
  ::VariantInit(&v);
  V_VT(&v) = VT_DISPATCH;
  V_DISPATCH(&v) = frame;
  if (frame != nullptr) frame->AddRef();
  args_.push_back(v);
  return *this;
}

EventCall& EventCall::ByReference(VARTYPE type, void* target) {
  VARIANT v;
  ::VariantInit(&v);
  V_VT(&v) = static_cast<VARTYPE>(VT_BYREF | type);
  V_BYREF(&v) = target;
  args_.push_back(v);
  return *this;
}

VARIANT& EventCall::Referenced() {
  VARIANT& inner = referenced_.emplace_back();
  ::VariantInit(&inner);
  return inner;
}

EventCall& EventCall::Url(const std::u16string& url) {
  VARIANT& inner = Referenced();
  V_VT(&inner) = VT_BSTR;
  V_BSTR(&inner) = NewBstr(url);
  return ByReference(VT_VARIANT, &inner);
}

EventCall& EventCall::Text(const std::u16string& text) {
  VARIANT v;
  ::VariantInit(&v);
  V_VT(&v) = VT_BSTR;
  V_BSTR(&v) = NewBstr(text);
  args_.push_back(v);
  return *this;
}

EventCall& EventCall::Long(long value) {
  VARIANT& inner = Referenced();
  V_VT(&inner) = VT_I4;
  V_I4(&inner) = value;
  return ByReference(VT_VARIANT, &inner);
}

EventCall& EventCall::Nothing() { return ByReference(VT_VARIANT, &Referenced()); }

EventCall& EventCall::Cancel() { return ByReference(VT_BOOL, cancel_.get()); }

EventCall& EventCall::NullDispatchRef() { return ByReference(VT_DISPATCH, null_dispatch_.get()); }

DISPPARAMS& EventCall::Params() {
  reversed_.assign(args_.rbegin(), args_.rend());
  params_.rgvarg = reversed_.data();
  params_.cArgs = static_cast<UINT>(reversed_.size());
  params_.rgdispidNamedArgs = nullptr;
  params_.cNamedArgs = 0;
  return params_;
}

EventCall EventCall::BeforeNavigate2(IDispatch* frame, const std::u16string& url) {
  EventCall call;
  call.Frame(frame).Url(url).Nothing().Nothing().Nothing().Nothing().Cancel();
  return call;
}

EventCall EventCall::NavigateComplete2(IDispatch* frame, const std::u16string& url) {
  EventCall call;
  call.Frame(frame).Url(url);
  return call;
}

EventCall EventCall::DocumentComplete(IDispatch* frame, const std::u16string& url) {
  return NavigateComplete2(frame, url);
}

EventCall EventCall::NavigateError(IDispatch* frame, const std::u16string& url, long status) {
  EventCall call;
  call.Frame(frame).Url(url).Nothing().Long(status).Cancel();
  return call;
}

EventCall EventCall::NewWindow3(const std::u16string& url) {
  EventCall call;
  call.NullDispatchRef().Cancel();
  VARIANT flags;
  ::VariantInit(&flags);
  V_VT(&flags) = VT_UI4;
  V_UI4(&flags) = 0;
  call.args_.push_back(flags);
  call.Text(u"http://context/").Text(url);
  return call;
}

tk::win32::ComPtr<IDispatch> FakeControl::Document() {
  if (document == nullptr) return {};
  return tk::win32::ComPtr<IDispatch>::Borrow(reinterpret_cast<IDispatch*>(document->Get()));
}

}  // namespace quorvel::testing
