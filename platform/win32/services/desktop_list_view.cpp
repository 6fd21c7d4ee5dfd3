#include "platform/win32/services/desktop_list_view.h"

#include <commctrl.h>

#include <array>
#include <cstring>
#include <optional>

#include "common/ansi_text.h"
#include "platform/win32/services/list_view_item_record.h"
#include "platform/win32/services/remote_block.h"
#include "platform/win32/services/unique_handle.h"
#include "platform/win32/services/win32_services.h"

namespace quorvel::tk::win32 {
namespace {

static_assert(LVM_GETITEMCOUNT == 0x1004 && LVM_GETITEMTEXTW == 0x1073 && LVM_GETITEMTEXTA == 0x102D &&
              LVM_GETITEMPOSITION == 0x1010);

// Query information, read, write and operate on memory: 0x438.
constexpr DWORD kProcessAccess = PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_VM_OPERATION;
static_assert(kProcessAccess == 0x438);

constexpr std::size_t kTextBlockSize = 1024;
constexpr std::int32_t kTextCapacity = 512;  // characters in the wide pass, bytes in the 8-bit one
constexpr std::size_t kPointBlockSize = 8;

// The shell answers each request on its own thread. A shell that has stopped
// answering would hold the launcher's exit for good: such a request fails,
// and so does every later one of the session.
constexpr UINT kAnswerTimeoutMs = 5000;

HWND DefViewUnder(const wchar_t* top_class, const wchar_t* top_title) {
  for (HWND top = FindWindowExW(nullptr, nullptr, top_class, top_title); top != nullptr;
       top = FindWindowExW(nullptr, top, top_class, top_title)) {
    if (HWND view = FindWindowExW(top, nullptr, L"SHELLDLL_DefView", nullptr)) return view;
  }
  return nullptr;
}

// Whether the shell process reads 64-bit records: only on 64-bit Windows
// (where this 32-bit program runs under WOW64) and only if it does not.
std::optional<bool> IsProcess64Bit(HANDLE process) {
  BOOL self_wow64 = FALSE;
  if (!IsWow64Process(GetCurrentProcess(), &self_wow64)) return std::nullopt;
  if (!self_wow64) return false;  // 32-bit Windows
  BOOL other_wow64 = FALSE;
  if (!IsWow64Process(process, &other_wow64)) return std::nullopt;
  return other_wow64 == FALSE;
}

class ListViewItems : public shell::DesktopItemList {
 public:
  ListViewItems(HWND list_view, int count, UniqueHandle process, bool reader_is_64_bit, RemoteBlock item,
                RemoteBlock text, RemoteBlock point)
      : list_view_(list_view),
        count_(count),
        process_(std::move(process)),
        item_(std::move(item)),
        text_(std::move(text)),
        point_(std::move(point)),
        record_(TextRequestRecord(reader_is_64_bit, text_.Address(), kTextCapacity)) {}

  int Count() override { return count_; }

  std::u16string WideText(int index) override {
    std::array<char16_t, kTextCapacity> text{};
    if (!Request(LVM_GETITEMTEXTW, index, text.data(), sizeof text)) return {};
    text.back() = 0;  // a shell that filled the block gets no terminator past it
    return std::u16string(text.data());
  }

  AnsiString AnsiText(int index) override {
    std::array<char, kTextCapacity> text{};
    if (!Request(LVM_GETITEMTEXTA, index, text.data(), sizeof text)) return {};
    text.back() = 0;
    return InCodePage936(text.data());
  }

  // The position read with the item's text: each text request asks for both.
  shell::DesktopPoint Position(int index) override {
    return index == last_index_ ? last_position_ : shell::DesktopPoint{};
  }

 private:
  // One request: the record into the item block, the text request, the
  // position request, and both blocks read back. An item whose text or
  // position cannot be read has no text, so it matches nothing.
  bool Request(UINT text_message, int index, void* text, std::size_t text_size) {
    last_index_ = -1;
    if (!item_.Write(record_.data(), record_.size())) return false;
    if (!Send(text_message, static_cast<WPARAM>(index), item_.Param())) return false;
    if (!Send(LVM_GETITEMPOSITION, static_cast<WPARAM>(index), point_.Param())) return false;
    std::int32_t point[2] = {};
    if (!text_.Read(text, text_size) || !point_.Read(point, sizeof point)) return false;
    last_index_ = index;
    last_position_ = {point[0], point[1]};
    return true;
  }

  bool Send(UINT message, WPARAM wparam, LPARAM lparam) {
    if (unanswered_) return false;
    DWORD_PTR result = 0;
    if (SendMessageTimeoutW(list_view_, message, wparam, lparam, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &result) == 0) {
      unanswered_ = true;
      return false;
    }
    return true;
  }

  // The shell writes 8-bit text in the system's code page, which on the
  // machines this is made for is 936 already.
  static AnsiString InCodePage936(const char* text) {
    if (GetACP() == 936) return text;
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 1) return {};
    std::u16string wide(static_cast<std::size_t>(length), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<wchar_t*>(wide.data()), length);
    wide.resize(static_cast<std::size_t>(length - 1));
    return ToAnsi(wide);
  }

  HWND list_view_;
  int count_;
  // Declared before the blocks, so that they are released through it
  // before it is closed.
  UniqueHandle process_;
  RemoteBlock item_, text_, point_;
  ItemRecord record_;
  bool unanswered_ = false;
  int last_index_ = -1;
  shell::DesktopPoint last_position_;
};

}  // namespace

HWND FindDesktopListView() {
  HWND view = DefViewUnder(L"WorkerW", L"");
  if (view == nullptr) view = DefViewUnder(L"Progman", nullptr);
  if (view == nullptr) return nullptr;
  return FindWindowExW(view, nullptr, L"SysListView32", L"FolderView");
}

std::unique_ptr<shell::DesktopItemList> OpenListViewItems(HWND list_view) {
  if (list_view == nullptr) return nullptr;
  DWORD_PTR count = 0;
  if (SendMessageTimeoutW(list_view, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &count) == 0) {
    return nullptr;
  }
  DWORD process_id = 0;
  if (GetWindowThreadProcessId(list_view, &process_id) == 0) return nullptr;
  UniqueHandle process(OpenProcess(kProcessAccess, FALSE, process_id));
  if (!process) return nullptr;
  const auto reader_is_64_bit = IsProcess64Bit(process.Get());
  if (!reader_is_64_bit) return nullptr;
  RemoteBlock item(process.Get(), kItemRecordSize);
  RemoteBlock text(process.Get(), kTextBlockSize);
  RemoteBlock point(process.Get(), kPointBlockSize);
  if (!item || !text || !point) return nullptr;  // the blocks, then the handle, are released
  // The item and point blocks travel in the requests' second parameter.
  if (!FitsMessageParameter(item.Address(), *reader_is_64_bit) ||
      !FitsMessageParameter(point.Address(), *reader_is_64_bit))
    return nullptr;
  const int items = count > 0x7FFFFFFF ? 0 : static_cast<int>(count);
  return std::make_unique<ListViewItems>(list_view, items, std::move(process), *reader_is_64_bit, std::move(item),
                                         std::move(text), std::move(point));
}

std::unique_ptr<shell::DesktopItemList> OpenDesktopItemList() { return OpenListViewItems(FindDesktopListView()); }

}  // namespace quorvel::tk::win32
