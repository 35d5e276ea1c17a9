/*
 * Helpers the commands share: the application folder in the launcher's form, whole-file reading
 * and writing where "-" stands for standard input or output, JSON quoting, bounded integer parsing
 * and ISO dates from float dates. Input and output failures raise EInOutError and a bad number
 * raises UsageError, so commands go on only with good values.
 */
#include "cli.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "platform/paths.h"

namespace xamu::tool {

std::string ApplicationFolder(std::string folder) {
  // The launcher joins names to its folder with the system's separator: on Windows a folder
  // given as "Z:/x" is written "Z:\x\", so that every path printed has one kind.
  if (platform::kPathSeparator != '/') std::replace(folder.begin(), folder.end(), '/', '\\');
  // An empty folder becomes the separator alone, and a folder that already ends in one gets no
  // second.
  if (folder.empty() || folder.back() != platform::kPathSeparator) {
    folder += platform::kPathSeparator;
  }
  return folder;
}

TipoArregloByte ReadWholeFile(const std::string& path) {
  if (path == "-") {
    TipoArregloByte bytes;
    std::uint8_t buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
      bytes.insert(bytes.end(), buffer, buffer + n);
    }
    // A zero from fread does not tell the end of input from a failure, so the error flag is
    // checked after the loop.
    if (std::ferror(stdin)) throw EInOutError("cannot read the standard input");
    return bytes;
  }
  std::optional<TipoArregloByte> bytes = platform::ReadFileBytes(path);
  if (!bytes) throw EInOutError("cannot read " + path);
  return std::move(*bytes);
}

namespace {

void WriteToStandardOutput(std::span<const std::uint8_t> bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    throw EInOutError("cannot write the standard output");
  }
}

}  // namespace

void WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (path == "-") return WriteToStandardOutput(bytes);
  // Replaced whole or not at all: a failure leaves the previous file as it was.
  platform::ReplaceFileAtomically(path, bytes);
}

std::string JsonString(std::string_view utf8) {
  return nlohmann::json(utf8).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::int64_t ParseInteger(std::string_view text, std::int64_t min, std::int64_t max) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number. "12a" stops early, "+5" and " 5" do not parse, and "40000"
  // with bounds -32768 to 32767 is out of range.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < min ||
      value > max) {
    throw UsageError("wants a number from " + std::to_string(min) + " to " + std::to_string(max) +
                     ", not \"" + std::string(text) + "\"");
  }
  return value;
}

std::string IsoDate(double date) {
  if (!std::isfinite(date) || date < -693593.0 || date > 2958466.0) return {};
  const platform::LocalDateTime t = platform::FloatDateToLocal(date);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

}  // namespace xamu::tool
