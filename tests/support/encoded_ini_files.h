#pragma once

#include <string>
#include <string_view>

#include "platform/ini_file.h"

// A settings file as each kind of editor saves it, with a path that is not ASCII: the bytes
// are made here, character by character, so that the expected bytes do not come from the
// converters under test.
namespace xamu::testing {

struct EncodedIniFile {
  const char* name;
  platform::IniFile::Encoding encoding;
  std::string (*encode)(std::u16string_view text);
  // Whether the profile functions read it as we do (they read a file without a mark in the
  // ANSI code page whatever it holds, where we read valid UTF-8 as UTF-8).
  bool as_the_profile_functions;
};

inline std::string AsUtf16(std::u16string_view text, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t c : text) {
    const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
    bytes += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// Only the characters the fixture holds: Latin-1 and the euro sign.
inline std::string AsWindows1252(std::u16string_view text) {
  std::string bytes;
  for (const char16_t c : text) bytes += static_cast<char>(c == u'\u20AC' ? 0x80 : c);
  return bytes;
}

inline std::string AsUtf8(std::u16string_view text) {
  std::string bytes;
  for (const char16_t c : text) {
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c == u'\u20AC') {
      bytes += "\xE2\x82\xAC";
    } else {
      bytes += static_cast<char>(0xC0 | c >> 6);
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return bytes;
}

inline const EncodedIniFile kEncodedIniFiles[] = {
    {"UTF-16 LE with its mark (Notepad's Unicode, PowerShell 5.1)",
     platform::IniFile::Encoding::kUtf16LittleEndian, [](auto t) { return AsUtf16(t, false); },
     true},
    {"UTF-16 BE with its mark", platform::IniFile::Encoding::kUtf16BigEndian,
     [](auto t) { return AsUtf16(t, true); }, true},
    {"UTF-8 with its mark", platform::IniFile::Encoding::kUtf8WithMark,
     [](auto t) { return "\xEF\xBB\xBF" + AsUtf8(t); }, true},
    {"UTF-8 without a mark", platform::IniFile::Encoding::kUtf8, [](auto t) { return AsUtf8(t); },
     false},
    {"ANSI code page (Windows-1252)", platform::IniFile::Encoding::kAnsi,
     [](auto t) { return AsWindows1252(t); }, true},
};

inline const std::u16string kAccentedBefore =
    u"; Configuraci\u00F3n \u20AC\r\n[XAMUWIN]\r\nURLServ=http://servicios.example\r\n"
    u"RutaAplicacion=C:\\Users\\Jos\u00E9 Mu\u00F1oz\\Xamu\\\r\n[Otra]\r\nA=1\r\n";
inline const std::u16string kAccentedAfter =
    u"; Configuraci\u00F3n \u20AC\r\n[XAMUWIN]\r\nURLServ=http://servicios.example\r\n"
    u"RutaAplicacion=C:\\Users\\Jos\u00E9 Mu\u00F1oz\\Xamu\\\r\nTipoComunicacion=1\r\n"
    u"[Otra]\r\nA=1\r\n";

}  // namespace xamu::testing
