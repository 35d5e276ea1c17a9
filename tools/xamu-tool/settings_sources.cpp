/*
 * Tells where the launcher's settings come from: the paths of the settings and language files,
 * whether each exists, and which keys fall back to defaults. A text key defaults when it is
 * absent, and a number or the language also defaults when it does not parse. Settings prints
 * Listed(defaults) below the values it reads.
 */
#include "settings_sources.h"

#include "launcher/settings.h"
#include "platform/files.h"
#include "platform/ini_file.h"

namespace xamu::tool {

SettingsSources FindSettingsSources(const std::string& ruta) {
  SettingsSources s;
  s.settings_file = ruta + kArchivoConfiguracion;
  s.settings_found = platform::FileExists(s.settings_file);
  s.language_file = ruta + kArchivoIdioma;
  s.language_found = platform::FileExists(s.language_file);
  const platform::IniFile ini =
      platform::IniFile::Load(s.settings_file, platform::RealFileSystem());
  // A text key is listed only when absent. An origin says where its default comes from, as in
  // "Proxy (the system proxy's)".
  const auto text = [&](const char* key, const char* origin = nullptr) {
    if (!ini.ReadString(kSeccionXamuWin, key)) {
      s.defaults.push_back(origin ? std::string(key) + " (" + origin + ")" : key);
    }
  };
  // A number that does not parse is read as the default, like a missing one.
  const auto number = [&](const char* key) {
    const auto value = ini.ReadString(kSeccionXamuWin, key);
    if (!value || !platform::ParseDecimalInteger(*value)) s.defaults.push_back(key);
  };
  text("URLServ");
  text("UserProxy");
  text("PasswordProxy");
  text("Proxy", "the system proxy's");
  text("PortProxy", "the system proxy's");
  number("BloqueDeDatosStatus");
  number("BloqueDeDatosValor");
  const platform::IniFile idioma =
      platform::IniFile::Load(s.language_file, platform::RealFileSystem());
  // A missing language file lists Idioma with its source, the user's language. A present file
  // lists Idioma only when the key is absent or not a decimal integer.
  if (!s.language_found) {
    s.defaults.push_back("Idioma (the user's language)");
  } else {
    const auto value = idioma.ReadString(kSeccionXamuWin, "Idioma");
    if (!value || !platform::ParseDecimalInteger(*value)) s.defaults.push_back("Idioma");
  }
  return s;
}

// Joins names with ", ": {"URLServ","Idioma"} gives "URLServ, Idioma", and an empty list gives
// "none".
std::string Listed(const std::vector<std::string>& names) {
  if (names.empty()) return "none";
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace xamu::tool
