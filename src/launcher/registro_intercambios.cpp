/*
 * Condenses the run log's lines for HTTP exchanges. Packet fetches that succeed are counted and
 * timed under one mutex, and any other exchange, or Terminar, writes their totals first.
 */
#include "launcher/registro_intercambios.h"

#include <cstdio>

namespace xamu {
namespace {

constexpr const char* kTraerPaquetes = "#SincronizarTraerPaquetes";
constexpr std::size_t kPaquetesPorLinea = 100;

std::string Segundos(double segundos) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.3f s", segundos);
  return texto;
}

}  // namespace

void RegistroIntercambios::Registrar(const HttpExchange& e) {
  const std::lock_guard lock(mutex_);
  // A fetch counts as a packet only with status 200, no error and an action ending in
  // kTraerPaquetes. A failed fetch is written in full and closes the count.
  const bool paquete = e.action.ends_with(kTraerPaquetes) && e.error.empty() && e.status == 200;
  if (!paquete) {
    Totales();
    linea_(DescribeExchange(e));
    return;
  }
  ++paquetes_;
  segundos_ += e.seconds;
  if (paquetes_ == 1) {
    linea_(DescribeExchange(e) + " (the packets that follow are counted by the hundred)");
  } else if (paquetes_ % kPaquetesPorLinea == 0) {
    linea_(std::to_string(paquetes_) + " packets fetched in " + Segundos(segundos_));
  }
}

void RegistroIntercambios::Terminar() {
  const std::lock_guard lock(mutex_);
  Totales();
}

void RegistroIntercambios::Totales() {
  // A lone packet was already written in full, so it gets no totals line.
  if (paquetes_ > 1) {
    linea_("packets fetched: " + std::to_string(paquetes_) + " in all, in " + Segundos(segundos_));
  }
  paquetes_ = 0;
  segundos_ = 0;
}

}  // namespace xamu
