/*
 * Reads and edits INI text in memory, keeping the rest of the text as it was when a key is
 * written. FromBytes decodes the file into UTF-8 and remembers the encoding it found, and Bytes
 * encodes the text back the same way. Each read or write splits the text into lines afresh and
 * lets Locate find the section and key, with names compared ignoring case. WriteIniString chains
 * these steps: read the file, decode it, change one key, encode it and replace the file.
 */
#include "platform/ini_file.h"

#include <charconv>
#include <vector>

#include "platform/ansi_code_page.h"
#include "platform/ascii_text.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"

namespace xamu::platform {
namespace {

// One line of the file: where it starts, where its text ends, where the next line starts.
struct Line {
  std::size_t begin;
  std::size_t end;  // before the line break
  std::size_t next;
};

// Example: "a\r\nb" gives {0,1,3} and {3,4,4}. The \r is left out of the first line's text, and
// the last line, having no break, has next equal to end. Text ending in a break gives no empty
// last line, and empty text gives no lines.
std::vector<Line> SplitLines(const std::string& text) {
  std::vector<Line> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    if (end > begin && text[end - 1] == '\r') --end;
    lines.push_back({begin, end, next});
    begin = next;
  }
  return lines;
}

// The section name of a "[name]" line.
std::optional<std::string_view> SectionName(std::string_view line) {
  // Example: "  [ Main ] ; note" gives "Main": blanks inside the brackets go, and anything after
  // the first ']' is ignored. A '[' line without ']' is no section.
  line = TrimWhitespace(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return TrimWhitespace(line.substr(1, close - 1));
}

// The key of a "key=value" line that is not a comment.
std::optional<std::string_view> KeyName(std::string_view line) {
  // A ';' line is a comment, a '[' line is never a key (even one SectionName rejects), and a line
  // without '=' is not a key either. The key is the text before the first '=', trimmed, so " Port
  // = 80" gives "Port".
  const std::string_view trimmed = TrimWhitespace(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return TrimWhitespace(line.substr(0, equals));
}

std::string_view ValueOf(std::string_view line) {
  // Called only on lines KeyName accepted, so find always gives a real '='. One pair of matching
  // quotes is taken off, so 'a b' in single quotes gives a b; a value opening with one kind of
  // quote and closing with the other keeps both.
  std::string_view value = TrimWhitespace(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

// What Locate found; npos in a field means not found. last_content_line starts at the section's
// own line, so an empty section still has a line to write after.
struct KeyLocation {
  bool section_found = false;
  std::size_t key_line = std::string::npos;           // index of the key's line
  std::size_t last_content_line = std::string::npos;  // last non-blank line of the section
  std::size_t section_line = std::string::npos;
};

// Scans from the top, entering a section at a matching header and leaving it at the next header. A
// key found inside ends the scan at its first occurrence, so later duplicates are neither read nor
// written.
KeyLocation Locate(const std::string& text, const std::vector<Line>& lines,
                   std::string_view section, std::string_view key) {
  KeyLocation where;
  bool inside = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line(text.data() + lines[i].begin, lines[i].end - lines[i].begin);
    if (const auto name = SectionName(line)) {
      if (where.section_found) break;  // only the first section of that name counts
      inside = EqualsIgnoringCase(*name, section);
      if (inside) {
        where.section_found = true;
        where.section_line = where.last_content_line = i;
      }
      continue;
    }
    if (!inside) continue;
    // Blank lines do not move it, so a new key lands after the section's last entry and before any
    // blank lines that separate the section from the next one.
    if (!TrimWhitespace(line).empty()) where.last_content_line = i;
    if (const auto k = KeyName(line); k && EqualsIgnoringCase(*k, key)) {
      where.key_line = i;
      break;
    }
  }
  return where;
}

// The marks a file may begin with; FromBytes tests them in this order, the three-byte UTF-8 one
// first.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

}  // namespace

// Without a mark, text that is valid UTF-8 (plain ASCII included) is taken as UTF-8, and anything
// else as the ANSI code page. subspan(2) skips the two bytes of a UTF-16 mark.
IniFile IniFile::FromBytes(std::span<const std::uint8_t> bytes) {
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (raw.starts_with(kUtf8Mark)) {
    return {std::string(raw.substr(kUtf8Mark.size())), Encoding::kUtf8WithMark};
  }
  if (raw.starts_with(kUtf16LittleEndianMark)) {
    return {Utf16ToUtf8(Utf16LittleEndianToUtf16(bytes.subspan(2))), Encoding::kUtf16LittleEndian};
  }
  if (raw.starts_with(kUtf16BigEndianMark)) {
    return {Utf16ToUtf8(Utf16BigEndianToUtf16(bytes.subspan(2))), Encoding::kUtf16BigEndian};
  }
  if (IsValidUtf8(raw)) return {std::string(raw), Encoding::kUtf8};
  return {AnsiToUtf8(raw), Encoding::kAnsi};
}

// Encodes the text back as the file was read, mark included, so loading and saving an unchanged
// file keeps its encoding.
std::string IniFile::Bytes() const {
  std::string bytes;
  switch (encoding_) {
    case Encoding::kUtf8:
      return text_;
    case Encoding::kUtf8WithMark:
      return std::string(kUtf8Mark) + text_;
    case Encoding::kUtf16LittleEndian:
      bytes = kUtf16LittleEndianMark;
      AppendUtf16LittleEndian(Utf8ToUtf16(text_), bytes);
      return bytes;
    case Encoding::kUtf16BigEndian:
      bytes = kUtf16BigEndianMark;
      AppendUtf16BigEndian(Utf8ToUtf16(text_), bytes);
      return bytes;
    case Encoding::kAnsi:
      return Utf8ToAnsi(text_);
  }
  // Reached only with a value outside the enumeration.
  return text_;
}

// Example: " +42 " gives 42 and "-7" gives -7, while "12abc", an empty value and 2147483648,
// beyond int32, give none.
std::optional<std::int32_t> ParseDecimalInteger(std::string_view text) {
  text = TrimWhitespace(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // end must reach the end of the text, so trailing characters fail instead of being dropped.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// When the file cannot be read, a default IniFile is returned instead of an error.
IniFile IniFile::Load(const std::string& path, FileSystem& archivos) {
  const auto bytes = archivos.ReadFileBytes(path);
  return bytes ? FromBytes(*bytes) : IniFile();
}

std::optional<std::string> IniFile::ReadString(std::string_view section,
                                               std::string_view key) const {
  // The lines are split again on each read, so every read costs a pass over the whole text.
  const std::vector<Line> lines = SplitLines(text_);
  const KeyLocation where = Locate(text_, lines, section, key);
  if (where.key_line == std::string::npos) return std::nullopt;
  const Line& l = lines[where.key_line];
  return std::string(ValueOf(std::string_view(text_.data() + l.begin, l.end - l.begin)));
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view default_value) const {
  return ReadString(section, key).value_or(std::string(default_value));
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t default_value) const {
  const std::optional<std::string> text = ReadString(section, key);
  // A value that is no whole decimal number, such as "yes", gives the default, as a missing key
  // does.
  return text ? ParseDecimalInteger(*text).value_or(default_value) : default_value;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool default_value) const {
  // Any nonzero number is true, so "2" and "-1" read as true and "0" as false.
  return ReadInteger(section, key, default_value ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // New lines follow the file's own line breaks; Windows' where it has none yet.
  const bool unix_breaks =
      text_.find('\n') != std::string::npos && text_.find("\r\n") == std::string::npos;
  // Example: "a\nb\n" keeps \n, while empty text or text holding any \r\n gives \r\n.
  const std::string eol = unix_breaks ? "\n" : "\r\n";
  const std::string entry = std::string(key) + "=" + std::string(value);
  const std::vector<Line> lines = SplitLines(text_);
  const KeyLocation where = Locate(text_, lines, section, key);
  if (where.key_line != std::string::npos) {
    const Line& l = lines[where.key_line];
    // Only the line's text is replaced, so its own break stays as it was.
    text_.replace(l.begin, l.end - l.begin, entry);
  } else if (where.section_found) {
    const Line& l = lines[where.last_content_line];
    // Only the file's last line can lack a break. Example: writing b=2 into "[s]\r\na=1" puts
    // \r\nb=2\r\n after a=1, giving "[s]\r\na=1\r\nb=2\r\n".
    const bool has_break = l.next > l.end;
    text_.insert(l.next, has_break ? entry + eol : eol + entry + eol);
  } else {
    // A new section goes at the end, after a break that is added when the last line has none.
    if (!text_.empty() && text_.back() != '\n') text_ += eol;
    text_ += "[" + std::string(section) + "]" + eol + entry + eol;
  }
}

// Each call reads, decodes, re-encodes and replaces the whole file for one key, so writing several
// keys rewrites the file several times.
void WriteIniString(const std::string& path, std::string_view section, std::string_view key,
                    std::string_view value, FileSystem& archivos) {
  const std::optional<std::vector<std::uint8_t>> bytes = archivos.ReadFileBytes(path);
  // A file that is there but cannot be read is not replaced by one holding this key alone.
  if (!bytes && archivos.FileExists(path)) throw EInOutError("cannot read " + path);
  IniFile file = bytes ? IniFile::FromBytes(*bytes) : IniFile();
  file.WriteString(section, key, value);
  // The bytes in the file's own encoding, handed over whole to replace the file.
  const std::string text = file.Bytes();
  archivos.ReplaceFileAtomically(
      path, {std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())});
}

}  // namespace xamu::platform
