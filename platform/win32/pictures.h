#pragma once
// Window artwork decoded by WIC into a 32-bit premultiplied DIB section,
// ready to be painted as often as the windows repaint. The artwork is built
// into the executable as resources named after the files.
#include <string>

#include "platform/win32/windows_api.h"

#include "toolkit/picture.h"
#include "toolkit/types.h"

namespace quorvel::tk::win32 {

// Decodes a PNG (alpha kept) or JPEG held in memory; throws tk::Exception
// when it cannot be decoded.
Picture DecodePicture(const void* bytes, std::size_t size, const std::string& name);
// Decodes a PNG or JPEG file; throws tk::Exception when it cannot be read
// or decoded.
Picture LoadPictureFile(const std::wstring& path, const std::string& name);
// Finds `asset_name` (a plain file name) among the executable's artwork
// resources and decodes it; throws tk::Exception when it is missing or
// broken.
Picture LoadAssetPicture(const std::string& asset_name);

// Paints `picture` into `box` (logical coordinates of `dc`): at its natural
// size from the box's top-left corner and clipped to the box, or stretched
// to fill it. Transparent pixels leave what lies below.
void PaintPicture(HDC dc, const Picture& picture, const Rect& box, bool stretch);

}  // namespace quorvel::tk::win32
