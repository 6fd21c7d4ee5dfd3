#pragma once
// Text conversion between UTF-16 (windows, URLs, commands) and the build's
// 8-bit ANSI code page, which is code page 936 (GBK) as Windows defines it,
// on every platform and whatever the machine's own code page. Characters the
// code page lacks become its default character '?' (one per character, with
// no look-alike chosen instead), and byte sequences that are not valid GBK
// decode to '?' as well, so a conversion never fails. The user-defined areas
// decode to the private use area and back, as on Windows.
#include <string>
#include <string_view>

namespace quorvel {

using AnsiString = std::string;  // bytes in code page 936

AnsiString ToAnsi(std::u16string_view text);
std::u16string FromAnsi(std::string_view bytes);

// True when `byte` starts a double-byte character of code page 936.
constexpr bool IsAnsiLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// UTF-8 is what the Linux toolkit speaks; unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// Little-endian UTF-16 as it travels on the command ports. An odd trailing
// byte is dropped.
std::u16string FromUtf16Le(std::string_view bytes);
std::string ToUtf16Le(std::u16string_view text);

}  // namespace quorvel
