#pragma once
// What the web view asks of the WebBrowser control, one call per operation.
// The ActiveX host implements it on IWebBrowser2; the tests give a control of
// their own, since Wine's control never produces a document.
#include <string>
#include <string_view>

#include "platform/win32/windows_api.h"
#include <oaidl.h>

#include "platform/win32/com_ptr.h"

namespace quorvel::tk::win32 {

class BrowserControl {
 public:
  virtual ~BrowserControl() = default;
  // Each throws tk::Exception naming the call when the control fails it.
  virtual void Navigate(std::u16string_view url) = 0;
  virtual void Stop() = 0;
  virtual void Refresh() = 0;
  // The current document, or empty.
  virtual ComPtr<IDispatch> Document() = 0;
  // The object behind the Application property, or empty.
  virtual ComPtr<IDispatch> Application() = 0;
  virtual std::u16string LocationURL() = 0;
  virtual bool Busy() = 0;
  // The control's own COM identity: an event whose frame object has it is
  // about the page itself, not a frame inside it.
  virtual IUnknown* Identity() = 0;
};

}  // namespace quorvel::tk::win32
