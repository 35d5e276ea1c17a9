/*
 * Writes each notice and each progress text as one line on standard error and counts the notices,
 * with the mutex keeping lines from different threads apart.
 */
#include "console_ui.h"

#include <cstdio>

namespace xamu::tool {

void ConsoleUi::MostrarAviso(const DatosAviso& aviso) {
  ++avisos_;
  // The description is built outside the lock, which guards only the write.
  const std::string descripcion = DescripcionAviso(mensajes_, aviso);
  const std::lock_guard lock(mutex_);
  std::fprintf(stderr, "%s %u: %s\n", mensajes_.Aviso.c_str(), unsigned{aviso.CodigoError},
               descripcion.c_str());
}

void ConsoleUi::EstablecerTextoProgreso(const std::string& texto) {
  const std::lock_guard lock(mutex_);
  std::fprintf(stderr, "%s\n", texto.c_str());
}

}  // namespace xamu::tool
