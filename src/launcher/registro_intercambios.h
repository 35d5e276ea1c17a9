#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>

#include "service/http_trace.h"

namespace xamu {

// The lines the run log gets for the HTTP exchanges of a run. Packets come by the hundred or
// by the ten thousand, so their fetches are summed up rather than written a line each: the
// first in full, then a line for each hundred, and the totals once an exchange of another
// kind comes (the confirmation) or the run ends (Terminar). Every other exchange, and a
// packet's fetch that failed, is written in full. Any thread.
class RegistroIntercambios {
 public:
  explicit RegistroIntercambios(std::function<void(const std::string&)> linea)
      : linea_(std::move(linea)) {}

  void Registrar(const HttpExchange& intercambio);
  // The totals of the packets fetched since the last of them written, if any.
  void Terminar();

 private:
  void Totales();  // with the mutex held

  std::function<void(const std::string&)> linea_;
  std::mutex mutex_;
  std::size_t paquetes_ = 0;
  double segundos_ = 0;
};

}  // namespace xamu
