#pragma once
// The web view's in-place active object on Windows: the control's
// IOleInPlaceActiveObject behind the layer's interface, offered the key
// messages that the windows' filters hand it, with each message's layer
// handle turned back into the native window it came to.
#include <functional>
#include <utility>

#include "toolkit/web_browser.h"

#include "platform/win32/windows_api.h"
#include <oleidl.h>

#include "platform/win32/com_ptr.h"

namespace quorvel::tk::win32 {

// <windows.h> renames TranslateAccelerator to TranslateAcceleratorW (the
// COM interface was declared under that name too); the layer's interface
// keeps the plain name.
#pragma push_macro("TranslateAccelerator")
#undef TranslateAccelerator
class ActiveObject : public web::InPlaceActiveObject {
 public:
  ActiveObject(ComPtr<IOleInPlaceActiveObject> object, std::function<HWND(WindowHandle)> lookup);
  bool TranslateAccelerator(const tk::Message& m) override;

 private:
  ComPtr<IOleInPlaceActiveObject> object_;
  std::function<HWND(WindowHandle)> lookup_;
};
#pragma pop_macro("TranslateAccelerator")

}  // namespace quorvel::tk::win32
