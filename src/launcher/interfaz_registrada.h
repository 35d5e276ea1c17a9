#pragma once

#include <string>

#include "ui/interfaz_usuario.h"
#include "ui/mensajes.h"

namespace xamu {

// Writes each notice, its code and text, into the run log, then shows it through the
// interface it wraps; progress goes straight through. The line of a notice about the
// connection also says where support looks first: this log and `xamu-tool doctor` on the
// installation (`RutaAplicacion`, read when the notice comes); the notice's text stays the
// catalogue's.
class InterfazRegistrada : public InterfazUsuario {
 public:
  InterfazRegistrada(InterfazUsuario& ui, const TMensajes& mensajes,
                     const std::string& RutaAplicacion)
      : ui_(ui), mensajes_(mensajes), ruta_(RutaAplicacion) {}

  void MostrarAviso(const DatosAviso& aviso) override;
  void EstablecerTextoProgreso(const std::string& texto) override {
    ui_.EstablecerTextoProgreso(texto);
  }
  void EstablecerProgreso(int posicion) override { ui_.EstablecerProgreso(posicion); }

 private:
  InterfazUsuario& ui_;
  const TMensajes& mensajes_;
  const std::string& ruta_;
};

// Each HTTP exchange of the process into the run log, the fetches of packets summed up
// (RegistroIntercambios).
void RegistrarIntercambiosHttp();
// The totals of the packets fetched last, into the run log before the run ends.
void TerminarRegistroHttp();

}  // namespace xamu
