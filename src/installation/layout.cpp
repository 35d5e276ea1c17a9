/*
 * Builds paths by plain concatenation and reads extensions. Only JoinPath supplies a missing
 * separator; FileInFolder and SubfolderPath append to their folder as it stands.
 */
#include "installation/layout.h"

#include "platform/ascii_text.h"
#include "platform/paths.h"

namespace xamu {

std::string JoinPath(std::string folder, std::string_view name) {
  // An empty folder gets the separator too, so JoinPath("", "a") yields a rooted path.
  if (folder.empty() || folder.back() != platform::kPathSeparator) {
    folder += platform::kPathSeparator;
  }
  folder += name;
  return folder;
}

std::optional<std::string> FileInFolder(std::string_view folder, std::string_view name) {
  if (!platform::IsPlainFileName(name)) return std::nullopt;
  std::string path(folder);
  path += name;
  return path;
}

std::string SubfolderPath(const std::string& RutaAplicacion, std::string_view subfolder) {
  std::string path = RutaAplicacion;
  path += subfolder;
  path += platform::kPathSeparator;
  return path;
}

std::optional<std::string_view> TextAfterDot(std::string_view name, Dot dot) {
  // "a.b.exe" gives "b.exe" for kFirst and "exe" for kLast; a trailing dot gives an empty view,
  // not nothing.
  const std::size_t at = dot == Dot::kFirst ? name.find('.') : name.rfind('.');
  if (at == std::string_view::npos) return std::nullopt;
  return name.substr(at + 1);
}

bool HasExtension(std::string_view name, std::string_view extension) {
  const std::optional<std::string_view> text = TextAfterDot(name, Dot::kLast);
  return text && platform::EqualsIgnoringCase(*text, extension);
}

}  // namespace xamu
