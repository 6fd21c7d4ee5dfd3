#include "platform/win32/webview/ole_site.h"

#include <atomic>

#include <exdisp.h>

#include "platform/win32/webview/script_errors.h"

namespace quorvel::tk::win32 {

namespace {

std::atomic<long> g_alive{0};

// The command group MSHTML asks its host in before it would show a script
// error dialog (CGID_DocHostCommandHandler; defined here, as not every
// import library carries it).
constexpr GUID kDocHostCommandHandler = {0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};
constexpr DWORD kShowScriptError = 40;  // OLECMDID_SHOWSCRIPTERROR

// No exception may leave a COM method: the system's frames cannot unwind it.
template <typename Body>
HRESULT Guarded(Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace

ComPtr<OleSite> OleSite::Create(SiteToken token) { return ComPtr<OleSite>::Adopt(new OleSite(std::move(token))); }

long OleSite::Alive() { return g_alive.load(); }

OleSite::OleSite(SiteToken token) : token_(std::move(token)) { ++g_alive; }
OleSite::~OleSite() { --g_alive; }

// --- IUnknown: one object behind every interface ---

STDMETHODIMP OleSite::QueryInterface(REFIID riid, void** out) {
  return Guarded([&]() -> HRESULT {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (riid == IID_IUnknown || riid == IID_IOleClientSite)
      *out = static_cast<IOleClientSite*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite)
      *out = static_cast<IOleInPlaceSite*>(this);
    else if (riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame)
      *out = static_cast<IOleInPlaceFrame*>(this);
    else if (riid == IID_IDocHostUIHandler)
      *out = static_cast<IDocHostUIHandler*>(this);
    else if (riid == IID_IDropTarget)
      *out = static_cast<IDropTarget*>(this);
    else if (riid == IID_IOleCommandTarget)
      *out = static_cast<IOleCommandTarget*>(this);
    else if (riid == IID_IDispatch || riid == DIID_DWebBrowserEvents2)
      *out = static_cast<IDispatch*>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  });
}

STDMETHODIMP_(ULONG) OleSite::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

STDMETHODIMP_(ULONG) OleSite::Release() {
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

// --- IOleClientSite: an embedded object that is never saved ---

STDMETHODIMP OleSite::SaveObject() { return E_NOTIMPL; }
STDMETHODIMP OleSite::GetMoniker(DWORD, DWORD, IMoniker** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}
STDMETHODIMP OleSite::GetContainer(IOleContainer** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOINTERFACE;
}
STDMETHODIMP OleSite::ShowObject() { return S_OK; }
STDMETHODIMP OleSite::OnShowWindow(BOOL) { return S_OK; }
STDMETHODIMP OleSite::RequestNewObjectLayout() { return E_NOTIMPL; }

// --- IOleWindow ---

STDMETHODIMP OleSite::GetWindow(HWND* out) {
  return Guarded([&]() -> HRESULT {
    if (out == nullptr) return E_POINTER;
    SiteOwner* owner = Owner();
    *out = owner != nullptr ? owner->SiteWindow() : nullptr;
    return *out != nullptr ? S_OK : E_FAIL;
  });
}
STDMETHODIMP OleSite::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

// --- IOleInPlaceSite ---

STDMETHODIMP OleSite::CanInPlaceActivate() { return Owner() != nullptr ? S_OK : S_FALSE; }
STDMETHODIMP OleSite::OnInPlaceActivate() { return S_OK; }
STDMETHODIMP OleSite::OnUIActivate() { return S_OK; }

STDMETHODIMP OleSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos, LPRECT clip,
                                       LPOLEINPLACEFRAMEINFO info) {
  return Guarded([&]() -> HRESULT {
    if (frame == nullptr || doc == nullptr || pos == nullptr || clip == nullptr || info == nullptr) return E_POINTER;
    *frame = nullptr;
    *doc = nullptr;
    SiteOwner* owner = Owner();
    if (owner == nullptr) return E_UNEXPECTED;
    // The frame is this object; there is no separate document window.
    AddRef();
    *frame = static_cast<IOleInPlaceFrame*>(this);
    *pos = owner->SiteRect();
    *clip = *pos;
    info->cb = sizeof(OLEINPLACEFRAMEINFO);
    info->fMDIApp = FALSE;
    info->hwndFrame = ::GetAncestor(owner->SiteWindow(), GA_ROOT);
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
  });
}

STDMETHODIMP OleSite::Scroll(SIZE) { return E_NOTIMPL; }
STDMETHODIMP OleSite::OnUIDeactivate(BOOL) { return S_OK; }
STDMETHODIMP OleSite::OnInPlaceDeactivate() { return S_OK; }
STDMETHODIMP OleSite::DiscardUndoState() { return E_NOTIMPL; }
STDMETHODIMP OleSite::DeactivateAndUndo() { return E_NOTIMPL; }
// The windows place the view; the control does not move itself.
STDMETHODIMP OleSite::OnPosRectChange(LPCRECT) { return S_OK; }

// --- IOleInPlaceUIWindow, IOleInPlaceFrame: no toolbars, no menus ---

STDMETHODIMP OleSite::GetBorder(LPRECT) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP OleSite::RequestBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP OleSite::SetBorderSpace(LPCBORDERWIDTHS) { return OLE_E_INVALIDRECT; }
// The control hands over its active object when it becomes UI-active and
// takes it back (nullptr) when it stops; the frame keeps it meanwhile, as
// OLE asks, and lets go of it with the control.
STDMETHODIMP OleSite::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) {
  return Guarded([&]() -> HRESULT {
    if (Owner() == nullptr) object = nullptr;  // a late call keeps nothing alive
    active_object_ = ComPtr<IOleInPlaceActiveObject>::Borrow(object);
    return S_OK;
  });
}
STDMETHODIMP OleSite::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return E_NOTIMPL; }
STDMETHODIMP OleSite::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }
STDMETHODIMP OleSite::RemoveMenus(HMENU) { return E_NOTIMPL; }
STDMETHODIMP OleSite::SetStatusText(LPCOLESTR) { return S_OK; }
STDMETHODIMP OleSite::EnableModeless(BOOL) { return S_OK; }
STDMETHODIMP OleSite::TranslateAccelerator(LPMSG, WORD) { return S_FALSE; }

// --- IDocHostUIHandler: the document's defaults that a skinned window cannot have ---

STDMETHODIMP OleSite::ShowContextMenu(DWORD, POINT* where, IUnknown*, IDispatch*) {
  return Guarded([&]() -> HRESULT {
    // S_OK: the host has shown what it wanted (here, nothing); S_FALSE: the
    // control shows its own menu.
    SiteOwner* owner = Owner();
    if (owner == nullptr) return S_OK;
    POINT screen{0, 0};
    if (where != nullptr) screen = *where;
    return owner->ShowsContextMenu(screen) ? S_FALSE : S_OK;
  });
}

STDMETHODIMP OleSite::GetHostInfo(DOCHOSTUIINFO* info) {
  if (info == nullptr) return E_POINTER;
  // cbSize is the caller's; the style sheet and namespace stay the page's.
  info->dwFlags = kDocHostFlags;
  info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
  info->pchHostCss = nullptr;
  info->pchHostNS = nullptr;
  return S_OK;
}

// The launcher's windows have no menus or toolbars for the document to merge.
STDMETHODIMP OleSite::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                             IOleInPlaceUIWindow*) {
  return S_OK;
}
STDMETHODIMP OleSite::HideUI() { return S_OK; }
STDMETHODIMP OleSite::UpdateUI() { return S_OK; }
STDMETHODIMP OleSite::OnDocWindowActivate(BOOL) { return S_OK; }
STDMETHODIMP OleSite::OnFrameWindowActivate(BOOL) { return S_OK; }
STDMETHODIMP OleSite::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }

// The document offers its host each key before its own accelerators take it.
// F5 is the windows' reload key, and their rule decides it (no reload of a
// blank page): the document's own reload would come on top of theirs.
STDMETHODIMP OleSite::TranslateAccelerator(LPMSG msg, const GUID*, DWORD) {
  if (msg == nullptr) return S_FALSE;
  return msg->message == WM_KEYDOWN && msg->wParam == VK_F5 ? S_OK : S_FALSE;
}

STDMETHODIMP OleSite::GetOptionKeyPath(LPOLESTR* key, DWORD) {
  if (key != nullptr) *key = nullptr;
  return S_FALSE;  // the control's own settings
}

STDMETHODIMP OleSite::GetDropTarget(IDropTarget*, IDropTarget** out) {
  if (out == nullptr) return E_POINTER;
  AddRef();
  *out = static_cast<IDropTarget*>(this);
  return S_OK;
}

// No window.external object for the pages.
STDMETHODIMP OleSite::GetExternal(IDispatch** out) {
  if (out != nullptr) *out = nullptr;
  return S_FALSE;
}

STDMETHODIMP OleSite::TranslateUrl(DWORD, LPWSTR, LPWSTR* out) {
  if (out != nullptr) *out = nullptr;
  return S_FALSE;
}

STDMETHODIMP OleSite::FilterDataObject(IDataObject*, IDataObject** out) {
  if (out != nullptr) *out = nullptr;
  return S_FALSE;
}

// --- IDropTarget: refuses every drop ---

STDMETHODIMP OleSite::DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) {
  if (effect != nullptr) *effect = DROPEFFECT_NONE;
  return S_OK;
}
STDMETHODIMP OleSite::DragOver(DWORD, POINTL, DWORD* effect) {
  if (effect != nullptr) *effect = DROPEFFECT_NONE;
  return S_OK;
}
STDMETHODIMP OleSite::DragLeave() { return S_OK; }
STDMETHODIMP OleSite::Drop(IDataObject*, DWORD, POINTL, DWORD* effect) {
  if (effect != nullptr) *effect = DROPEFFECT_NONE;
  return S_OK;
}

// --- IOleCommandTarget ---

STDMETHODIMP OleSite::QueryStatus(const GUID*, ULONG, OLECMD*, OLECMDTEXT*) { return OLECMDERR_E_UNKNOWNGROUP; }

STDMETHODIMP OleSite::Exec(const GUID* group, DWORD id, DWORD, VARIANT* in, VARIANT* out) {
  return Guarded([&]() -> HRESULT {
    if (group == nullptr || *group != kDocHostCommandHandler) return OLECMDERR_E_UNKNOWNGROUP;
    if (id != kShowScriptError) return OLECMDERR_E_NOTSUPPORTED;
    // The player sees no dialog; a developer sees the error in the debugger
    // output, and the page's scripts go on running.
    IUnknown* document = nullptr;
    if (in != nullptr && V_VT(in) == VT_UNKNOWN) document = V_UNKNOWN(in);
    if (in != nullptr && V_VT(in) == VT_DISPATCH) document = V_DISPATCH(in);
    ReportScriptError(document);
    if (out != nullptr) {
      ::VariantClear(out);
      V_VT(out) = VT_BOOL;
      V_BOOL(out) = VARIANT_TRUE;
    }
    return S_OK;
  });
}

// --- IDispatch: events only, by number ---

STDMETHODIMP OleSite::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}
STDMETHODIMP OleSite::GetTypeInfo(UINT, LCID, ITypeInfo** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}
STDMETHODIMP OleSite::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

STDMETHODIMP OleSite::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  return Guarded([&]() -> HRESULT {
    SiteOwner* owner = Owner();
    if (owner == nullptr) return S_OK;
    DISPPARAMS none{};
    owner->OnBrowserEvent(id, params != nullptr ? *params : none);
    return S_OK;
  });
}

}  // namespace quorvel::tk::win32
