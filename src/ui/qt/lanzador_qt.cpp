#include "ui/qt/lanzador_qt.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace xamu {

Salidas SalidasDelProceso() {
  return {.TerminarProceso =
              [] {
                std::fflush(nullptr);
                std::_Exit(0);
              },
          .TerminarAplicacion = [] { QCoreApplication::exit(0); }};
}

LanzadorQt::LanzadorQt(EstadoLanzador& estado, Salidas salidas)
    : interfaz_qt_(
          estado.Mensajes, [this](const std::string& t) { ventana_.EstablecerTexto(t); },
          [this](int p) { ventana_.EstablecerProgreso(p); }),
      ui_(interfaz_qt_, estado.Mensajes),
      lanzador_(estado, ventana_, ui_, [&] {
        salidas.Encargar = [this](std::function<void()> tarea) {
          interfaz_qt_.Encargar(std::move(tarea));
        };
        return std::move(salidas);
      }()) {
  ventana_.AlPrimeraPintura = [this] { lanzador_.FormPaint(); };
  ventana_.AlTemporizador = [this] { lanzador_.Timer1Timer(); };
  ventana_.AlContinuar = [this] { lanzador_.btnContinuarClick(); };
}

}  // namespace xamu
