#pragma once

#include "launcher/estado_lanzador.h"
#include "launcher/interfaz_registrada.h"
#include "launcher/lanzador.h"
#include "ui/qt/frm_autenticacion.h"
#include "ui/qt/interfaz_qt.h"

namespace xamu {

// The process's two ends on Qt: _Exit(0) after flushing, and the event loop's exit.
Salidas SalidasDelProceso();

// The launcher on Qt: its window, the Qt user interface the worker reaches it through (every
// notice also written into the run log), and the launcher's behaviour wired to the window's
// events. User-interface thread only; the state must outlive it.
class LanzadorQt {
 public:
  explicit LanzadorQt(EstadoLanzador& estado, Salidas salidas = SalidasDelProceso());
  LanzadorQt(const LanzadorQt&) = delete;
  LanzadorQt& operator=(const LanzadorQt&) = delete;

  TfrmAutenticacion& Ventana() { return ventana_; }
  Lanzador& Comportamiento() { return lanzador_; }

 private:
  TfrmAutenticacion ventana_;
  ui::InterfazQt interfaz_qt_;
  InterfazRegistrada ui_;
  Lanzador lanzador_;  // released first: it waits for the worker, which uses the rest
};

}  // namespace xamu
