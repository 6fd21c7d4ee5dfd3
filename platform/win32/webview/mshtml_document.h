#pragma once
// The control's document as the windows use it: IHTMLDocument2, its parent
// window's execScript, the body style's border width and the title. Each
// object holds its COM interface until the windows drop it, which they do
// at the end of the operation that asked for it.
#include <memory>

#include "toolkit/web_browser.h"

#include "platform/win32/windows_api.h"
#include <oaidl.h>

#include "platform/win32/com_ptr.h"

namespace quorvel::tk::win32 {

// nullptr for an empty document.
std::shared_ptr<web::Document> WrapDocument(ComPtr<IDispatch> document);

// Replaces the content of an HTML document with `html` (document.write,
// then close). False when `document` is not an HTML document or refuses.
bool WriteDocument(IDispatch* document, std::u16string_view html);

}  // namespace quorvel::tk::win32
