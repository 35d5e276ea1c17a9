/*
 * Calls the synchronization service once, as a launcher would, and prints the answer as one JSON
 * object; it can also hook HTTP tracing to standard error. Sincronizar parses both ids, builds a
 * client from the service address alone, and sends a compressed, empty list of local datasets.
 * Whether --paquetes was given chooses between the packeted call and a single call, and both fill
 * the same answer.
 */
#include <nlohmann/json.hpp>

#include <cstdio>
#include <limits>
#include <string>

#include "commands.h"
#include "encoding/compresion.h"
#include "encoding/writer.h"
#include "platform/sha256.h"
#include "service/clientes.h"
#include "service/http_trace.h"
#include "service/paquetes.h"

namespace xamu::tool {
namespace {

// The worker sends the compressed list of local dataset files; here there are none.
TipoArregloByte EmptyDatasetList() {
  // The writer lives in its own block, so it is gone before the stream is moved into
  // ComprimirArreglo.
  MemoryStream stream;
  {
    TWriter writer(stream);
    writer.WriteListBegin();
    writer.WriteListEnd();
  }
  return ComprimirArreglo(std::move(stream));
}

}  // namespace

void Sincronizar(const SincronizarRequest& request) {
  constexpr auto kMin = std::numeric_limits<std::int16_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int16_t>::max();
  // ParseInteger is given the int16_t range, so the cast keeps the parsed value.
  const auto id_cliente = static_cast<std::int16_t>(ParseInteger(request.cliente, kMin, kMax));
  const auto id_usuario = static_cast<std::int16_t>(ParseInteger(request.usuario, kMin, kMax));
  ServiceSettings settings;
  settings.URLServ = request.url;
  const auto client = CrearClienteSincronizacion(settings);

  TipoArregloByte bytes = EmptyDatasetList();
  SolicitudSincronizacion solicitud{
      .IDCliente = id_cliente, .IDUsuario = id_usuario, .DebeSincronizarProgramas = true};
  RespuestaSincronizacion answer;
  bool result;
  // With --paquetes, the answer arrives through SincronizarEnPaquetes in packets of that size.
  // Without it, one Sincronizar call writes the entries, codes and formats straight into the
  // answer.
  if (request.paquetes) {
    solicitud.TamanoPaquete =
        static_cast<std::int16_t>(ParseInteger(*request.paquetes, kMin, kMax));
    result = SincronizarEnPaquetes(*client, solicitud, bytes, answer, {});
  } else {
    result = client->Sincronizar(id_cliente, id_usuario, answer.entradas, bytes, 0, false, true,
                                 answer.codes.CodigoError, answer.codes.ProximaAccion,
                                 answer.codes.Status, answer.ArregloFormatos);
  }
  using Json = nlohmann::ordered_json;
  Json entries = Json::array();
  for (const Archivo1Sincronizacion& e : answer.entradas) {
    Json entry = {{"IDObjeto", e.IDObjeto},   {"Nombre", e.Nombre},    {"Longitud", e.Longitud},
                  {"Fecha", e.Fecha},  // a NaN or infinite date prints as null
                  {"date", IsoDate(e.Fecha)}, {"size", e.Datos.size()}};
    // The hash covers the data received; --no-digest leaves it out so the timing shows the call
    // alone.
    if (request.digests) entry["sha256"] = platform::Sha256Hex(e.Datos);
    entries.push_back(std::move(entry));
  }
  const Json out = {{"result", result},
                    {"CodigoError", answer.codes.CodigoError},
                    {"ProximaAccion", answer.codes.ProximaAccion},
                    {"Status", answer.codes.Status},
                    {"entries", std::move(entries)}};
  // The replace handler turns bytes that are not UTF-8 into replacement characters instead of
  // throwing, so any answer still prints.
  std::printf("%s\n", out.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
}

// Every HTTP exchange after this call prints one line on standard error, which keeps standard
// output for the result.
void PrintHttpExchanges() {
  ObserveHttp(
      [](const HttpExchange& e) { std::fprintf(stderr, "%s\n", DescribeExchange(e).c_str()); });
}

}  // namespace xamu::tool
