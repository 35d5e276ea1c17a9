#include "ui/win/lanzador_win.h"

#include <cstdio>
#include <cstdlib>

namespace xamu {

Salidas SalidasDelProceso() {
  return {.TerminarProceso =
              [] {
                std::fflush(nullptr);
                std::_Exit(0);
              },
          .TerminarAplicacion = [] { PostQuitMessage(0); }};
}

LanzadorWin::LanzadorWin(EstadoLanzador& estado, Salidas salidas)
    : interfaz_win_(
          estado.Mensajes, [this](const std::string& t) { ventana_.EstablecerTexto(t); },
          [this](int p) { ventana_.EstablecerProgreso(p); }),
      ui_(interfaz_win_, estado.Mensajes),
      lanzador_(estado, ventana_, ui_, [&] {
        salidas.Encargar = [this](std::function<void()> tarea) {
          interfaz_win_.Encargar(std::move(tarea));
        };
        return std::move(salidas);
      }()) {
  ventana_.AlPrimeraPintura = [this] { lanzador_.FormPaint(); };
  ventana_.AlTemporizador = [this] { lanzador_.Timer1Timer(); };
  ventana_.AlContinuar = [this] { lanzador_.btnContinuarClick(); };
}

}  // namespace xamu
