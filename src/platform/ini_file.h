#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace xamu::platform {

// An INI file read and written with the semantics of the Windows profile functions:
// section and key names compare without regard to letter case, the first match wins,
// values are trimmed and lose one pair of matching quotes around them, ";" lines are
// comments, and lines that are neither a section, a key nor a comment are ignored.
// Writing one key changes only that key's line and keeps every other byte, in the file's own
// encoding.
class IniFile {
 public:
  // How the bytes of a file hold its text. A byte-order mark tells UTF-16 (either order) and
  // UTF-8, as it does to the profile functions; a file without one is read in the ANSI code
  // page, as they read it, unless its bytes are valid UTF-8, which they are for every file
  // that is plain ASCII and for those our own earlier versions wrote.
  enum class Encoding { kUtf8, kUtf8WithMark, kUtf16LittleEndian, kUtf16BigEndian, kAnsi };

  IniFile() = default;
  // `text` is UTF-8; written out as such.
  explicit IniFile(std::string text) : text_(std::move(text)) {}
  static IniFile FromBytes(std::span<const std::uint8_t> bytes);
  // A missing or unreadable file reads as an empty one.
  static IniFile Load(const std::string& path, FileSystem& archivos);

  // Empty when the key is absent; a key with an empty value gives "".
  std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view default_value) const;
  // A decimal number with an optional sign; anything else, or a missing key, gives the default.
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t default_value) const;
  // Stored as an integer: 0 is false, any other number true.
  bool ReadBool(std::string_view section, std::string_view key, bool default_value) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);

  // The text in UTF-8, and as the bytes of a file in its own encoding (with its mark).
  const std::string& Text() const { return text_; }
  std::string Bytes() const;
  Encoding TextEncoding() const { return encoding_; }

 private:
  IniFile(std::string text, Encoding encoding) : text_(std::move(text)), encoding_(encoding) {}

  std::string text_;
  Encoding encoding_ = Encoding::kUtf8;
};

// Writes one key into the file at `path` (creating it when missing), replacing the file
// atomically. Raises EInOutError when it cannot be written, or is there but cannot be read.
void WriteIniString(const std::string& path, std::string_view section, std::string_view key,
                    std::string_view value, FileSystem& archivos);

// The decimal number `text` holds (optional sign, digits, nothing else), if any.
std::optional<std::int32_t> ParseDecimalInteger(std::string_view text);

}  // namespace xamu::platform
