/*
 * Each notice is written to the run log before it is shown. HTTP exchanges are logged through one
 * RegistroIntercambios that the whole process shares.
 */
#include "launcher/interfaz_registrada.h"

#include "launcher/registro_intercambios.h"
#include "platform/run_log.h"
#include "service/http_trace.h"
#include "ui/codigos.h"

namespace xamu {

void InterfazRegistrada::MostrarAviso(const DatosAviso& aviso) {
  std::string linea =
      "notice " + std::to_string(aviso.CodigoError) + ": " + DescripcionAviso(mensajes_, aviso);
  if (aviso.CodigoError == kCodigoSinConexion) {
    // Without its closing separator, which before a closing quote would escape it on Windows.
    std::string carpeta = ruta_;
    // The length test keeps a bare root such as "C:\" whole. For example, "C:\Xamu\" becomes
    // "C:\Xamu".
    if (carpeta.size() > 3 && (carpeta.back() == '\\' || carpeta.back() == '/')) carpeta.pop_back();
    linea += " (to find out why: this log, " + platform::RunLogPath() +
             ", and xamu-tool doctor \"" + carpeta + "\")";
  }
  platform::LogLine(linea);
  ui_.MostrarAviso(aviso);
}

namespace {

RegistroIntercambios& Registro() {
  // A function-local static is built on first use, so the observer and TerminarRegistroHttp reach
  // the same object.
  static RegistroIntercambios registro([](const std::string& linea) { platform::LogLine(linea); });
  return registro;
}

}  // namespace

void RegistrarIntercambiosHttp() {
  ObserveHttp([](const HttpExchange& e) { Registro().Registrar(e); });
}

void TerminarRegistroHttp() {
  Registro().Terminar();
}

}  // namespace xamu
