#pragma once
// The container side of the WebBrowser control: one COM object is its
// client site, its in-place site and frame, its document host (what the
// pages may do to the launcher's windows: borders, context menus, dropped
// files, the reload key), its command target (for script errors) and the
// sink of its DWebBrowserEvents2. It answers through a token that its owner
// clears on teardown, so a call that arrives late (the control still holds
// the site for a moment after it is closed) does nothing.
#include <memory>

#include "platform/win32/windows_api.h"
#include <docobj.h>
#include <mshtmhst.h>
#include <oleidl.h>

#include "platform/win32/com_ptr.h"

namespace quorvel::tk::win32 {

// What the site asks of the object that hosts the control.
class SiteOwner {
 public:
  virtual ~SiteOwner() = default;
  // The window the control is activated in.
  virtual HWND SiteWindow() = 0;
  // The control's rectangle in that window's client area.
  virtual RECT SiteRect() = 0;
  // One DWebBrowserEvents2 event.
  virtual void OnBrowserEvent(DISPID id, DISPPARAMS& params) = 0;
  // The page asks for a context menu at `screen` (by the mouse or the
  // keyboard): true lets the control show its own.
  virtual bool ShowsContextMenu(POINT /*screen*/) { return false; }
};

// What the document host asks of the control: no 3D border. DPI awareness
// (DOCHOSTUIFLAG_DPI_AWARE) is left off on purpose: pages keep one of their
// pixels to one screen pixel, as the artwork around them does (see the
// platform's README). Scroll bars stay the page's own: a game page larger
// than its window must still be reachable.
inline constexpr DWORD kDocHostFlags = DOCHOSTUIFLAG_NO3DBORDER;

// Null once the owner is gone.
using SiteToken = std::shared_ptr<SiteOwner*>;

class OleSite final : public IOleClientSite,
                      public IOleInPlaceSite,
                      public IOleInPlaceFrame,
                      public IDocHostUIHandler,
                      public IDropTarget,
                      public IOleCommandTarget,
                      public IDispatch {
 public:
  static ComPtr<OleSite> Create(SiteToken token);
  // Sites alive in this process (for the tests' leak checks).
  static long Alive();

  // The control is UI-active: it has handed the frame its active object.
  bool HoldsActiveObject() const { return static_cast<bool>(active_object_); }
  // Lets go of that object (the control is closing).
  void ReleaseActiveObject() { active_object_.Reset(); }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IOleClientSite
  STDMETHODIMP SaveObject() override;
  STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** out) override;
  STDMETHODIMP GetContainer(IOleContainer** out) override;
  STDMETHODIMP ShowObject() override;
  STDMETHODIMP OnShowWindow(BOOL show) override;
  STDMETHODIMP RequestNewObjectLayout() override;

  // IOleWindow (shared by the in-place site and the frame)
  STDMETHODIMP GetWindow(HWND* out) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL enter) override;

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override;
  STDMETHODIMP OnInPlaceActivate() override;
  STDMETHODIMP OnUIActivate() override;
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos, LPRECT clip,
                                LPOLEINPLACEFRAMEINFO info) override;
  STDMETHODIMP Scroll(SIZE extent) override;
  STDMETHODIMP OnUIDeactivate(BOOL undoable) override;
  STDMETHODIMP OnInPlaceDeactivate() override;
  STDMETHODIMP DiscardUndoState() override;
  STDMETHODIMP DeactivateAndUndo() override;
  STDMETHODIMP OnPosRectChange(LPCRECT rect) override;

  // IOleInPlaceUIWindow
  STDMETHODIMP GetBorder(LPRECT border) override;
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS widths) override;
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS widths) override;
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR name) override;

  // IOleInPlaceFrame
  STDMETHODIMP InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) override;
  STDMETHODIMP SetMenu(HMENU shared, HOLEMENU ole_menu, HWND active_object) override;
  STDMETHODIMP RemoveMenus(HMENU shared) override;
  STDMETHODIMP SetStatusText(LPCOLESTR text) override;
  // Also IDocHostUIHandler's: modal dialogs of the page are the page's own.
  STDMETHODIMP EnableModeless(BOOL enable) override;
  STDMETHODIMP TranslateAccelerator(LPMSG msg, WORD id) override;

  // IDocHostUIHandler
  STDMETHODIMP ShowContextMenu(DWORD id, POINT* where, IUnknown* command_target, IDispatch* object) override;
  STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override;
  STDMETHODIMP ShowUI(DWORD id, IOleInPlaceActiveObject* object, IOleCommandTarget* command_target,
                      IOleInPlaceFrame* frame, IOleInPlaceUIWindow* doc) override;
  STDMETHODIMP HideUI() override;
  STDMETHODIMP UpdateUI() override;
  STDMETHODIMP OnDocWindowActivate(BOOL activate) override;
  STDMETHODIMP OnFrameWindowActivate(BOOL activate) override;
  STDMETHODIMP ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frame_window) override;
  STDMETHODIMP TranslateAccelerator(LPMSG msg, const GUID* group, DWORD command) override;
  STDMETHODIMP GetOptionKeyPath(LPOLESTR* key, DWORD reserved) override;
  STDMETHODIMP GetDropTarget(IDropTarget* proposed, IDropTarget** out) override;
  STDMETHODIMP GetExternal(IDispatch** out) override;
  STDMETHODIMP TranslateUrl(DWORD translate, LPWSTR in, LPWSTR* out) override;
  STDMETHODIMP FilterDataObject(IDataObject* object, IDataObject** out) override;

  // IDropTarget: what the document takes in place of its own drop target.
  // Nothing dropped on a view is taken: a dropped file would replace the
  // server list or the game.
  STDMETHODIMP DragEnter(IDataObject* object, DWORD keys, POINTL where, DWORD* effect) override;
  STDMETHODIMP DragOver(DWORD keys, POINTL where, DWORD* effect) override;
  STDMETHODIMP DragLeave() override;
  STDMETHODIMP Drop(IDataObject* object, DWORD keys, POINTL where, DWORD* effect) override;

  // IOleCommandTarget: the page's script errors arrive here.
  STDMETHODIMP QueryStatus(const GUID* group, ULONG count, OLECMD* commands, OLECMDTEXT* text) override;
  STDMETHODIMP Exec(const GUID* group, DWORD id, DWORD options, VARIANT* in, VARIANT* out) override;

  // IDispatch: the DWebBrowserEvents2 sink.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override;
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* excep, UINT* arg_error) override;

 private:
  explicit OleSite(SiteToken token);
  ~OleSite();
  SiteOwner* Owner() const { return *token_; }

  LONG references_ = 1;
  SiteToken token_;
  // What the control handed over in SetActiveObject while UI-active.
  ComPtr<IOleInPlaceActiveObject> active_object_;
};

}  // namespace quorvel::tk::win32
