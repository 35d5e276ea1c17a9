#pragma once

#include <functional>
#include <string>
#include <utility>

#include "launcher/estado_lanzador.h"
#include "launcher/interfaz_registrada.h"
#include "launcher/lanzador.h"

namespace xamu {

// The launcher on a toolkit: its window, the user interface the worker reaches it through
// (every notice also written into the run log), and the launcher's behaviour wired to the
// window's events. `VentanaPrincipal` is the toolkit's main window (a PantallaLanzador with the
// hooks AlPrimeraPintura, AlTemporizador and AlContinuar), `Interfaz` its InterfazEnCola.
// User-interface thread only; the state must outlive it.
template <typename VentanaPrincipal, typename Interfaz>
class LanzadorConVentana {
 public:
  LanzadorConVentana(EstadoLanzador& estado, Salidas salidas, Machine machine)
      : interfaz_(
            estado.Mensajes, [this](const std::string& t) { ventana_.EstablecerTexto(t); },
            [this](int p) { ventana_.EstablecerProgreso(p); }),
        ui_(interfaz_, estado.Mensajes, estado.RutaAplicacion),
        lanzador_(
            estado, ventana_, ui_,
            [&] {
              salidas.Encargar = [this](std::function<void()> tarea) {
                interfaz_.Encargar(std::move(tarea));
              };
              return std::move(salidas);
            }(),
            machine) {
    ventana_.AlPrimeraPintura = [this] { lanzador_.FormPaint(); };
    ventana_.AlTemporizador = [this] { lanzador_.Timer1Timer(); };
    ventana_.AlContinuar = [this] { lanzador_.btnContinuarClick(); };
  }
  LanzadorConVentana(const LanzadorConVentana&) = delete;
  LanzadorConVentana& operator=(const LanzadorConVentana&) = delete;

  VentanaPrincipal& Ventana() { return ventana_; }
  Lanzador& Comportamiento() { return lanzador_; }

 private:
  VentanaPrincipal ventana_;
  Interfaz interfaz_;
  InterfazRegistrada ui_;
  Lanzador lanzador_;  // released first: it waits for the worker, which uses the rest
};

}  // namespace xamu
