#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "installation/layout.h"
#include "platform/file_system.h"
#include "platform/system_proxy.h"
#include "service/clientes.h"

// The launcher's settings: three INI files and the system proxy.
namespace xamu {

inline constexpr const char* kSeccionXamuWin = "XAMUWIN";
inline constexpr const char* kSeccionControl = "CONTROL";
// The vendor's synchronization service, when the settings name none.
inline constexpr const char* kURLServPredeterminado = "http://servicios.xamuweb.com";
inline constexpr std::int16_t kBloqueDeDatosValorPredeterminado = 250;

// What the system's proxy settings contribute: the flag, and the defaults of the keys
// Proxy and PortProxy.
struct ProxySistemaInfo {
  bool ProxySistema = false;
  std::string Proxy;
  std::string PortProxy;
};

// Reads the WinInet answer: a named proxy sets ProxySistema; the host and port come from
// the "HTTP=" entry of the upper-cased list, when it has one with a ":".
ProxySistemaInfo InterpretarProxySistema(const std::optional<platform::WinInetProxyInfo>& answer);

// The system proxy for an address. The desktop's answer depends on the address (a PAC
// file, its exceptions), so the settings ask for it once URLServ is known.
using ProxySistemaPara = std::function<ProxySistemaInfo(const std::string& url)>;
ProxySistemaInfo ProxySistemaDelEscritorio(const std::string& url);

struct LauncherSettings {
  // URLServ and the proxy, as the service clients and the direct download both take them.
  ServiceSettings service{kURLServPredeterminado, false, {}, {}, {}, {}};
  bool BloqueDeDatosStatus = false;
  std::int16_t BloqueDeDatosValor = kBloqueDeDatosValorPredeterminado;
  // The publishers whose program files may be installed (installation/publishers.h).
  std::string FirmantesProgramas;
};

// When RutaAplicacion has no settings file but Comp has one, copies it over (the
// outcome is not checked: a failed copy just leaves every default).
void RestaurarConfiguracion(const std::string& RutaAplicacion, platform::FileSystem& archivos);

// Reads XAMUwebIP.ini of the application folder (a missing file gives every default),
// the system proxy asked for URLServ. A malformed PasswordProxy raises its error (EConvertError,
// EReadError, ESevenZipError) for the start-up guard.
LauncherSettings LeerConfiguracion(const std::string& RutaAplicacion,
                                   const ProxySistemaPara& proxy_sistema,
                                   platform::FileSystem& archivos);

// Idioma: 1 Spanish, any other value English. From XamuWin.ini when it exists (low 8
// bits, default 2), else from the user's language id (low byte 0x0A gives 1, else 2).
std::uint8_t LeerIdioma(const std::string& RutaAplicacion, std::uint16_t user_lang_id,
                        platform::FileSystem& archivos);

// The control file, when it exists.
struct ArchivoControl {
  std::string RutaAplicacion;  // used unchanged
  std::int16_t IDClienteInterno = -1;
  std::int16_t IDUsuarioInterno = -1;
};
std::optional<ArchivoControl> LeerArchivoControl(const std::string& path,
                                                 platform::FileSystem& archivos);

// Writes [XAMUWIN] TipoComunicacion into XAMUwebIP.ini, every other byte of the file kept.
// Raises EInOutError when the file cannot be replaced.
void GrabarTipoComunicacion(const std::string& RutaAplicacion, int valor,
                            platform::FileSystem& archivos);

}  // namespace xamu
