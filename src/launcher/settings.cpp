/*
 * Reads the launcher's configuration from its INI files and the desktop proxy.
 * RestaurarConfiguracion has to run before LeerConfiguracion, or a settings file copied from the
 * Comp subfolder is not read. LeerConfiguracion settles URLServ first, because the system proxy is
 * asked for that address and its answer supplies the defaults of Proxy and PortProxy. LeerIdioma
 * and LeerArchivoControl read their own files, and GrabarTipoComunicacion writes one key back.
 */
#include "launcher/settings.h"

#include <algorithm>
#include <cctype>

#include "installation/publishers.h"
#include "launcher/proxy_password.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/text_encoding.h"
#include "ui/codigos.h"

namespace xamu {
ProxySistemaInfo InterpretarProxySistema(const std::optional<platform::WinInetProxyInfo>& answer) {
  ProxySistemaInfo info;
  // An absent answer, or any access type other than a named proxy, leaves every field empty and
  // the flag false.
  if (!answer || answer->access_type != platform::kInternetOpenTypeProxy) return info;
  info.ProxySistema = true;
  // Upper-casing lets "http=" match "HTTP=", and it makes the returned host upper-case too.
  const std::string s = platform::UpperAscii(answer->proxy_list);
  // For example, "http=px:8080 https=px:8443" upper-cases to "HTTP=PX:8080 HTTPS=PX:8443". The
  // host runs from a+5 up to the first colon, giving "PX". The port runs from after the colon to
  // the next space, giving "8080", or to the end when there is no space.
  const std::size_t a = s.find("HTTP=");
  if (a == std::string::npos) return info;
  const std::size_t b = s.find(':', a);
  if (b == std::string::npos) return info;
  const std::size_t c = s.find(' ', b);
  info.Proxy = s.substr(a + 5, b - (a + 5));
  info.PortProxy = c == std::string::npos ? s.substr(b + 1) : s.substr(b + 1, c - (b + 1));
  return info;
}

ProxySistemaInfo ProxySistemaDelEscritorio(const std::string& url) {
  return InterpretarProxySistema(platform::QuerySystemProxy(url));
}

void RestaurarConfiguracion(const std::string& RutaAplicacion, platform::FileSystem& archivos) {
  const std::string target = RutaAplicacion + kArchivoConfiguracion;
  const std::string source = SubfolderPath(RutaAplicacion, kCarpetaComp) + kArchivoConfiguracion;
  // An existing settings file is never overwritten, and a missing backup leaves nothing to do.
  if (archivos.FileExists(target) || !archivos.FileExists(source)) return;
  // Neither outcome is checked: a failure only leaves every setting at its default.
  (void)archivos.SetNormalAttributes(source);
  (void)archivos.CopyFile(source, target);
}

LauncherSettings LeerConfiguracion(const std::string& RutaAplicacion,
                                   const ProxySistemaPara& proxy_sistema,
                                   platform::FileSystem& archivos) {
  const platform::IniFile ini =
      platform::IniFile::Load(RutaAplicacion + kArchivoConfiguracion, archivos);
  const char* s = kSeccionXamuWin;
  LauncherSettings settings;
  ServiceSettings& service = settings.service;
  service.URLServ = ini.ReadString(s, "URLServ", kURLServPredeterminado);
  // Paths are appended to it with their own "/": one typed at its end would double it.
  while (service.URLServ.ends_with('/')) service.URLServ.pop_back();
  // The proxy is asked only after the trailing slashes are removed, so it sees the same address
  // the clients will use.
  const ProxySistemaInfo sistema = proxy_sistema(service.URLServ);
  service.ProxySistema = sistema.ProxySistema;
  service.UserProxy = ini.ReadString(s, "UserProxy", "");
  // Keys written in the file win over the system's values, which serve only as defaults.
  service.Proxy = ini.ReadString(s, "Proxy", sistema.Proxy);
  service.PortProxy = ini.ReadString(s, "PortProxy", sistema.PortProxy);
  settings.BloqueDeDatosStatus = ini.ReadBool(s, "BloqueDeDatosStatus", false);
  settings.BloqueDeDatosValor = static_cast<std::int16_t>(
      ini.ReadInteger(s, "BloqueDeDatosValor", kBloqueDeDatosValorPredeterminado));
  settings.FirmantesProgramas = ini.ReadString(s, kClaveFirmantes, "");
  // The password is decoded after every other key is read. A malformed value raises from here.
  service.PasswordProxy = Utf16ToUtf8(DecodePasswordProxy(ini.ReadString(s, "PasswordProxy", "")));
  return settings;
}

std::uint8_t LeerIdioma(const std::string& RutaAplicacion, std::uint16_t user_lang_id,
                        platform::FileSystem& archivos) {
  const std::string path = RutaAplicacion + kArchivoIdioma;
  // No folder is no file, rather than one of the current folder.
  if (!RutaAplicacion.empty() && archivos.FileExists(path)) {
    // The cast keeps only the low 8 bits of the file's value.
    return static_cast<std::uint8_t>(platform::IniFile::Load(path, archivos)
                                         .ReadInteger(kSeccionXamuWin, "Idioma", kIdiomaIngles));
  }
  // Only the low byte of the language id is compared, so ids that differ only in their high byte
  // give the same language.
  return (user_lang_id & 0xFF) == kLenguajePrimarioEspanol ? kIdiomaEspanol : kIdiomaIngles;
}

std::optional<ArchivoControl> LeerArchivoControl(const std::string& path,
                                                 platform::FileSystem& archivos) {
  // A missing file gives nullopt. An existing file whose keys are missing gives "" and -1 instead.
  if (!archivos.FileExists(path)) return std::nullopt;
  const platform::IniFile ini = platform::IniFile::Load(path, archivos);
  ArchivoControl control;
  control.RutaAplicacion = ini.ReadString(kSeccionControl, "RutaAplicacion", "");
  control.IDClienteInterno =
      static_cast<std::int16_t>(ini.ReadInteger(kSeccionControl, "IDClienteInterno", -1));
  control.IDUsuarioInterno =
      static_cast<std::int16_t>(ini.ReadInteger(kSeccionControl, "IDUsuarioInterno", -1));
  return control;
}

void GrabarTipoComunicacion(const std::string& RutaAplicacion, int valor,
                            platform::FileSystem& archivos) {
  // The value is written as decimal text.
  platform::WriteIniString(RutaAplicacion + kArchivoConfiguracion, kSeccionXamuWin,
                           "TipoComunicacion", std::to_string(valor), archivos);
}

}  // namespace xamu
