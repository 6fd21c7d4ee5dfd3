#pragma once
// What the control's sink receives, built as the control builds it, and a
// control of the tests' own behind the adapter.
#include "platform/win32/webview/browser_control.h"

#include "platform/win32/windows_api.h"
#include <exdispid.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tests/win32_webview/fake_mshtml.h"

namespace quorvel::testing {

// One event's arguments, added in declaration order and handed over in
// reverse, with URLs and status codes as variants held by reference and the
// cancel flag as a boolean held by reference.
class EventCall {
 public:
  EventCall() = default;
  EventCall(const EventCall&) = delete;
  ~EventCall();

  EventCall& Frame(IDispatch* frame);
  EventCall& Url(const std::u16string& url);    // a BSTR in a variant, by reference
  EventCall& Text(const std::u16string& text);  // a plain BSTR
  EventCall& Long(long value);                  // an I4 in a variant, by reference
  EventCall& Nothing();                         // an empty variant, by reference
  EventCall& Cancel();                          // the cancel flag, false until the handler sets it
  EventCall& NullDispatchRef();                 // NewWindow3's ppDisp

  DISPPARAMS& Params();
  bool Cancelled() const { return *cancel_ != VARIANT_FALSE; }

  static EventCall BeforeNavigate2(IDispatch* frame, const std::u16string& url);
  static EventCall NavigateComplete2(IDispatch* frame, const std::u16string& url);
  static EventCall DocumentComplete(IDispatch* frame, const std::u16string& url);
  static EventCall NavigateError(IDispatch* frame, const std::u16string& url, long status);
  static EventCall NewWindow3(const std::u16string& url);

 private:
  EventCall(EventCall&&) = default;
  // An argument that points at `target`, of `type`.
  EventCall& ByReference(VARTYPE type, void* target);
  // A variant the call keeps alive for a by-reference argument.
  VARIANT& Referenced();
  std::vector<VARIANT> args_;       // declaration order
  std::vector<VARIANT> reversed_;   // as handed over
  std::deque<VARIANT> referenced_;  // what by-reference arguments point at
  // On the heap, so that a moved call still points at them.
  std::unique_ptr<IDispatch*> null_dispatch_ = std::make_unique<IDispatch*>(nullptr);
  std::unique_ptr<VARIANT_BOOL> cancel_ = std::make_unique<VARIANT_BOOL>(VARIANT_FALSE);
  DISPPARAMS params_{};
};

// The control as the adapter sees it: records what it is asked, and holds a
// fake document. Its identity is its own fake frame object.
class FakeControl : public tk::win32::BrowserControl {
 public:
  void Navigate(std::u16string_view url) override { navigations.emplace_back(url); }
  void Stop() override { ++stops; }
  void Refresh() override { ++refreshes; }
  tk::win32::ComPtr<IDispatch> Document() override;
  tk::win32::ComPtr<IDispatch> Application() override { return tk::win32::ComPtr<IDispatch>::Borrow(application); }
  std::u16string LocationURL() override { return location; }
  bool Busy() override { return busy; }
  IUnknown* Identity() override { return page.Get(); }

  FakeDispatch page;   // the top-level frame object
  FakeDispatch inner;  // a frame inside the page
  FakeDocument* document = nullptr;
  IDispatch* application = nullptr;  // the Application property; none when null
  std::vector<std::u16string> navigations;
  int stops = 0;
  int refreshes = 0;
  std::u16string location;
  bool busy = false;
};

}  // namespace quorvel::testing
