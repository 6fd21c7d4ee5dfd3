#include "platform/win32/font_setup.h"

#include "platform/win32/windows_api.h"

#include <string>

namespace quorvel::tk::win32 {

namespace {

// Wine's faces, on the drive Wine maps to the Unix root; no such folder
// exists on Windows, which has Tahoma itself.
constexpr const wchar_t* kFolder = L"Z:\\usr\\share\\wine\\fonts\\";
constexpr const wchar_t* kFaces[] = {L"tahoma.ttf", L"tahomabd.ttf"};

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM flag) {
  *reinterpret_cast<bool*>(flag) = true;
  return 0;
}

bool HasFace(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &wanted, &NoteFound, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

}  // namespace

void AddFontFolders() {
  if (HasFace(L"Tahoma")) return;
  for (const wchar_t* face : kFaces) {
    const std::wstring path = std::wstring(kFolder) + face;
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
      AddFontResourceExW(path.c_str(), FR_PRIVATE, nullptr);
  }
}

}  // namespace quorvel::tk::win32
