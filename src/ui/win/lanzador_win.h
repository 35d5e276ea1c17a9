#pragma once

#include "launcher/estado_lanzador.h"
#include "launcher/lanzador.h"
#include "launcher/lanzador_con_ventana.h"
#include "ui/win/frm_autenticacion_win.h"
#include "ui/win/interfaz_win.h"

namespace xamu {

// The process's two ends in Win32: _Exit(0) after flushing, and the message loop's end.
Salidas SalidasDelProceso();

// The launcher on Win32: its window, its queue, its behaviour.
class LanzadorWin : public LanzadorConVentana<TfrmAutenticacion, ui::InterfazWin> {
 public:
  LanzadorWin(EstadoLanzador& estado, Salidas salidas, Machine machine)
      : LanzadorConVentana(estado, std::move(salidas), machine) {}
};

}  // namespace xamu
