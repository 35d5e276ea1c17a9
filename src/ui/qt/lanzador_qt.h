#pragma once

#include "launcher/estado_lanzador.h"
#include "launcher/lanzador.h"
#include "launcher/lanzador_con_ventana.h"
#include "ui/qt/frm_autenticacion.h"
#include "ui/qt/interfaz_qt.h"

namespace xamu {

// The process's two ends on Qt: _Exit(0) after flushing, and the event loop's exit.
Salidas SalidasDelProceso();

// The launcher on Qt: its window, its queue, its behaviour.
class LanzadorQt : public LanzadorConVentana<TfrmAutenticacion, ui::InterfazQt> {
 public:
  LanzadorQt(EstadoLanzador& estado, Salidas salidas, Machine machine)
      : LanzadorConVentana(estado, std::move(salidas), machine) {}
};

}  // namespace xamu
