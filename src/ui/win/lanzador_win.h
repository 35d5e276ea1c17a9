#pragma once

#include "launcher/estado_lanzador.h"
#include "launcher/interfaz_registrada.h"
#include "launcher/lanzador.h"
#include "ui/win/frm_autenticacion_win.h"
#include "ui/win/interfaz_win.h"

namespace xamu {

// The process's two ends in Win32: _Exit(0) after flushing, and the message loop's end.
Salidas SalidasDelProceso();

// The launcher in Win32: its window, the user interface the worker reaches it through (every
// notice also written into the run log), and the launcher's behaviour wired to the window's
// events. User-interface thread only; the state must outlive it.
class LanzadorWin {
 public:
  explicit LanzadorWin(EstadoLanzador& estado, Salidas salidas = SalidasDelProceso());
  LanzadorWin(const LanzadorWin&) = delete;
  LanzadorWin& operator=(const LanzadorWin&) = delete;

  TfrmAutenticacion& Ventana() { return ventana_; }
  Lanzador& Comportamiento() { return lanzador_; }

 private:
  TfrmAutenticacion ventana_;
  ui::InterfazWin interfaz_win_;
  InterfazRegistrada ui_;
  Lanzador lanzador_;  // released first: it waits for the worker, which uses the rest
};

}  // namespace xamu
