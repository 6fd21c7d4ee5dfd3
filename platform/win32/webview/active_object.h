#pragma once
// The web view's in-place active object on Windows: the control's
// IOleInPlaceActiveObject behind the layer's interface, offered the key
// messages that the windows' filters hand it, with each message's layer
// handle turned back into the native window it came to; and the leases
// through which the windows hold such objects no longer than the control.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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

// The active objects handed to the windows, which keep them as long as they
// like (the game window for the rest of the process). Each is a lease on the
// object behind it: when the control closes, every lease lets go of it (and
// so of the control's COM object), and takes no key from then on.
class ActiveObjectLeases {
 public:
  // A lease on `object`, or nullptr for none.
  std::shared_ptr<web::InPlaceActiveObject> Lend(std::shared_ptr<web::InPlaceActiveObject> object);
  // The control is closing.
  void EndAll();

 private:
  class Lease : public web::InPlaceActiveObject {
   public:
    explicit Lease(std::shared_ptr<web::InPlaceActiveObject> object) : object_(std::move(object)) {}
    bool TranslateAccelerator(const tk::Message& m) override { return object_ && object_->TranslateAccelerator(m); }
    void End() { object_.reset(); }

   private:
    std::shared_ptr<web::InPlaceActiveObject> object_;
  };
  std::vector<std::weak_ptr<Lease>> leases_;
};
#pragma pop_macro("TranslateAccelerator")

}  // namespace quorvel::tk::win32
