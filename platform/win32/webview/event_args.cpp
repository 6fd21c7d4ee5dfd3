#include "platform/win32/webview/event_args.h"

#include "platform/win32/webview/com_text.h"

namespace quorvel::tk::win32 {

namespace {
// A variant held by reference stands for the variant it points to.
const VARIANT* Unwrap(const VARIANT* arg) {
  if (arg != nullptr && V_VT(arg) == (VT_BYREF | VT_VARIANT)) return V_VARIANTREF(arg);
  return arg;
}
}  // namespace

const VARIANT* EventArg(const DISPPARAMS& params, unsigned position) {
  if (params.rgvarg == nullptr || position >= params.cArgs) return nullptr;
  return &params.rgvarg[params.cArgs - 1 - position];
}

std::optional<std::u16string> ArgText(const VARIANT* arg) {
  arg = Unwrap(arg);
  if (arg == nullptr) return std::nullopt;
  BSTR text = nullptr;
  if (V_VT(arg) == VT_BSTR)
    text = V_BSTR(arg);
  else if (V_VT(arg) == (VT_BYREF | VT_BSTR) && V_BSTRREF(arg) != nullptr)
    text = *V_BSTRREF(arg);
  else
    return std::nullopt;
  return text != nullptr ? FromWide(text, ::SysStringLen(text)) : std::u16string();
}

std::optional<long> ArgLong(const VARIANT* arg) {
  arg = Unwrap(arg);
  if (arg == nullptr) return std::nullopt;
  if (V_VT(arg) == VT_I4) return V_I4(arg);
  if (V_VT(arg) == (VT_BYREF | VT_I4) && V_I4REF(arg) != nullptr) return *V_I4REF(arg);
  return std::nullopt;
}

IDispatch* ArgDispatch(const VARIANT* arg) {
  arg = Unwrap(arg);
  if (arg == nullptr) return nullptr;
  if (V_VT(arg) == VT_DISPATCH) return V_DISPATCH(arg);
  if (V_VT(arg) == (VT_BYREF | VT_DISPATCH) && V_DISPATCHREF(arg) != nullptr) return *V_DISPATCHREF(arg);
  return nullptr;
}

bool SetArgBool(const VARIANT* arg, bool value) {
  if (arg == nullptr || V_VT(arg) != (VT_BYREF | VT_BOOL) || V_BOOLREF(arg) == nullptr) return false;
  *V_BOOLREF(arg) = value ? VARIANT_TRUE : VARIANT_FALSE;
  return true;
}

}  // namespace quorvel::tk::win32
