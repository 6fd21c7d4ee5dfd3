#include "common/ansi_text.h"

#include <cerrno>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>

#include "common/gbk_private_use.h"
#endif

namespace quorvel {
namespace {

constexpr char kDefaultChar = '?';
#ifdef _WIN32
constexpr unsigned kAnsiCodePage = 936;
#endif

#ifndef _WIN32
// One converter per direction and thread: iconv descriptors carry state and
// are not thread-safe, and opening one per call would cost more than the
// conversion of a short command.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv: code page 936 is not available");
  }
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // Converts one unit (`in_len` bytes); returns false when it has no mapping.
  bool Convert(const char* in, size_t in_len, std::string& out) {
    char buffer[16];
    char* src = const_cast<char*>(in);
    char* dst = buffer;
    size_t dst_left = sizeof buffer;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &src, &in_len, &dst, &dst_left) == static_cast<size_t>(-1) || in_len != 0) return false;
    out.append(buffer, static_cast<size_t>(dst - buffer));
    return true;
  }

 private:
  iconv_t cd_;
};

Iconv& ToGbk() {
  thread_local Iconv conv("CP936", "UTF-16LE");
  return conv;
}
Iconv& FromGbk() {
  thread_local Iconv conv("UTF-16LE", "CP936");
  return conv;
}
#endif

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

#ifdef _WIN32
AnsiString ToAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  // Code page 936 has no character outside the basic plane, and the system
  // writes a default character for each UTF-16 unit of one: a surrogate
  // pair goes in as the one default character it becomes.
  std::u16string units;
  units.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (!IsHighSurrogate(c) && !IsLowSurrogate(c)) {
      units.push_back(c);
      continue;
    }
    units.push_back(static_cast<char16_t>(kDefaultChar));
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
  }
  // No best fit: a character the code page lacks becomes the default
  // character, never a look-alike (U+00A6 would become '|'), so that a
  // conversion cannot make a path separator or a quote out of a letter.
  const auto* src = reinterpret_cast<const wchar_t*>(units.data());
  const int len = static_cast<int>(units.size());
  const int size =
      WideCharToMultiByte(kAnsiCodePage, WC_NO_BEST_FIT_CHARS, src, len, nullptr, 0, &kDefaultChar, nullptr);
  AnsiString out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(kAnsiCodePage, WC_NO_BEST_FIT_CHARS, src, len, out.data(), size, &kDefaultChar, nullptr);
  return out;
}

std::u16string FromAnsi(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int len = static_cast<int>(bytes.size());
  const int size = MultiByteToWideChar(kAnsiCodePage, 0, bytes.data(), len, nullptr, 0);
  std::u16string out(static_cast<size_t>(size), u'\0');
  MultiByteToWideChar(kAnsiCodePage, 0, bytes.data(), len, reinterpret_cast<wchar_t*>(out.data()), size);
  return out;
}
#else
// The conversions follow Windows' code page 936 byte for byte: iconv's GBK
// for the assigned characters, the private-use table for the cells Windows
// gives to the private use area, one default character per character the
// code page lacks.
AnsiString ToAnsi(std::u16string_view text) {
  AnsiString out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {  // ASCII, NUL included, maps to itself
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      // Nothing outside the basic plane is in the code page; a pair is one
      // character and so one default character.
      out.push_back(kDefaultChar);
      if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
      continue;
    }
    const char le[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    if (ToGbk().Convert(le, 2, out)) continue;
    if (c == kGbkPrivateUseByteChar) {
      out.push_back(static_cast<char>(kGbkPrivateUseByte));
    } else if (const auto pair = PrivateUseToGbkPair(c)) {
      out.push_back(static_cast<char>(pair->lead));
      out.push_back(static_cast<char>(pair->trail));
    } else {
      out.push_back(kDefaultChar);
    }
  }
  return out;
}

std::u16string FromAnsi(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  std::string utf16;
  auto append_utf16 = [&] {
    for (size_t k = 0; k + 1 < utf16.size(); k += 2)
      out.push_back(static_cast<char16_t>(static_cast<unsigned char>(utf16[k]) |
                                          (static_cast<unsigned char>(utf16[k + 1]) << 8)));
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char16_t>(b));
      continue;
    }
    utf16.clear();
    if (!IsAnsiLeadByte(b)) {  // 0x80 (the euro sign) and 0xFF stand alone
      if (FromGbk().Convert(bytes.data() + i, 1, utf16)) {
        append_utf16();
      } else {
        out.push_back(b == kGbkPrivateUseByte ? kGbkPrivateUseByteChar : static_cast<char16_t>(kDefaultChar));
      }
      continue;
    }
    // A lead byte takes the next byte with it, whatever that is, as Windows'
    // decoder does; only a zero (the end of a C string) stays itself.
    if (i + 1 == bytes.size() || bytes[i + 1] == '\0') {
      out.push_back(static_cast<char16_t>(kDefaultChar));
      continue;
    }
    const GbkPair pair{b, static_cast<unsigned char>(bytes[i + 1])};
    ++i;
    if (FromGbk().Convert(bytes.data() + i - 1, 2, utf16)) {
      append_utf16();
    } else if (const auto c = GbkPairToPrivateUse(pair)) {
      out.push_back(*c);
    } else {
      out.push_back(static_cast<char16_t>(kDefaultChar));
    }
  }
  return out;
}
#endif

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::u16string FromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    char32_t cp;
    size_t len;
    if (b < 0x80) {
      cp = b;
      len = 1;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      len = 4;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    if (i + len > text.size()) {
      out.push_back(0xFFFD);
      break;
    }
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok || cp > 0x10FFFF) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

std::u16string FromUtf16Le(std::string_view bytes) {
  std::u16string out(bytes.size() / 2, u'\0');
  for (size_t k = 0; k < out.size(); ++k)
    out[k] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                   (static_cast<unsigned char>(bytes[2 * k + 1]) << 8));
  return out;
}

std::string ToUtf16Le(std::u16string_view text) {
  std::string out(text.size() * 2, '\0');
  for (size_t k = 0; k < text.size(); ++k) {
    out[2 * k] = static_cast<char>(text[k] & 0xFF);
    out[2 * k + 1] = static_cast<char>(text[k] >> 8);
  }
  return out;
}

}  // namespace quorvel
