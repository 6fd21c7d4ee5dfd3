#include "platform/win32/services/shell_folders.h"

#include "platform/win32/windows_api.h"
#include <shlobj.h>

#include "platform/win32/com_ptr.h"

namespace quorvel::tk::win32 {
namespace {

// An item list owned until freed by the allocator that the shell hands out.
class ItemList {
 public:
  ItemList(IMalloc* allocator, LPITEMIDLIST list) : allocator_(allocator), list_(list) {}
  ~ItemList() {
    if (list_ != nullptr) allocator_->Free(list_);
  }
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
  LPCITEMIDLIST Get() const { return list_; }

 private:
  IMalloc* allocator_;
  LPITEMIDLIST list_;
};

}  // namespace

std::optional<std::u16string> SpecialFolderPath(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE)) return std::nullopt;
  return std::u16string(reinterpret_cast<const char16_t*>(path));
}

std::optional<std::u16string> DesktopDirectoryFromItemList() {
  ComPtr<IMalloc> allocator;
  if (FAILED(SHGetMalloc(allocator.Out()))) return std::nullopt;
  LPITEMIDLIST raw = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOPDIRECTORY, &raw)) || raw == nullptr) return std::nullopt;
  const ItemList list(allocator.Get(), raw);
  wchar_t path[MAX_PATH] = {};
  if (!SHGetPathFromIDListW(list.Get(), path)) return std::nullopt;
  return std::u16string(reinterpret_cast<const char16_t*>(path));
}

}  // namespace quorvel::tk::win32
