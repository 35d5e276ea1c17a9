/*
 * Builds a Fallas from an INI file by looking up each key in up to three sections, narrowest
 * first: `propia` when given, then `seccion`, then the section for all requests. A numeric value
 * that does not parse or lies outside its range gives the field's default, so a mistyped value
 * switches nothing rather than failing the request.
 */
#include "fallas.h"

#include <limits>

#include "platform/ini_file.h"

namespace xamu::servicio {

Fallas LeerFallas(const std::filesystem::path& archivo, std::string_view seccion,
                  std::string_view propia) {
  const platform::IniFile ini =
      platform::IniFile::Load(archivo.string(), platform::RealFileSystem());
  // An empty `propia` skips the narrowest section, and the first section that yields a value wins.
  const auto texto = [&](std::string_view clave) {
    auto valor = propia.empty() ? std::nullopt : ini.ReadString(propia, clave);
    if (!valor) valor = ini.ReadString(seccion, clave);
    return valor ? valor : ini.ReadString(kSeccionTodas, clave);
  };
  // A value that does not parse and one that is out of range both give nullopt, so the caller's
  // default applies: HttpStatus=700 leaves http_status at 0.
  const auto numero = [&](std::string_view clave, std::int64_t min,
                          std::int64_t max) -> std::optional<std::int64_t> {
    const auto valor = texto(clave);
    const auto n = valor ? platform::ParseDecimalInteger(*valor) : std::nullopt;
    if (!n || *n < min || *n > max) return std::nullopt;
    return *n;
  };
  // The fields cast to int are bounded by the int32 maximum, so the static_cast cannot overflow.
  constexpr std::int64_t kMaxInt = std::numeric_limits<std::int32_t>::max();

  Fallas f;
  f.demora_ms = static_cast<int>(numero("DemoraMs", 0, kMaxInt).value_or(0));
  if (auto archivo = texto("EsperarArchivo"); archivo && !archivo->empty()) {
    f.esperar_archivo = std::filesystem::path(*archivo);
  }
  f.cortar = numero("Cortar", 0, 1).value_or(0) == 1;
  f.sin_longitud = numero("SinLongitud", 0, 1).value_or(0) == 1;
  // The range starts at 1 because 0 means off, so CuerpoCorto=0 is out of range and also gives 0.
  f.cuerpo_corto = static_cast<int>(numero("CuerpoCorto", 1, kMaxInt).value_or(0));
  f.http_status = static_cast<int>(numero("HttpStatus", 100, 599).value_or(0));
  if (auto fault = texto("SoapFault"); fault && !fault->empty()) f.soap_fault = std::move(fault);
  // A bad value leaves these optional fields unset, unlike the int fields, which fall to 0, so the
  // request's own values still apply.
  if (const auto n = numero("CodigoError", std::numeric_limits<std::int16_t>::min(),
                            std::numeric_limits<std::int16_t>::max())) {
    f.codigo_error = static_cast<std::int16_t>(*n);
  }
  if (const auto n = numero("ProximaAccion", 0, 255))
    f.proxima_accion = static_cast<std::uint8_t>(*n);
  if (const auto n = numero("Status", std::numeric_limits<std::int32_t>::min(), kMaxInt)) {
    f.status = static_cast<std::int32_t>(*n);
  }
  f.paquete_corto = static_cast<int>(numero("PaqueteCorto", 1, kMaxInt).value_or(0));
  f.paquete_faltante = static_cast<int>(numero("PaqueteFaltante", 1, kMaxInt).value_or(0));
  if (auto nombre = texto("EntradaCorta"); nombre && !nombre->empty()) {
    f.entrada_corta = std::move(nombre);
  }
  return f;
}

}  // namespace xamu::servicio
