#pragma once

#include "ui/datos_usuario.h"
#include "ui/interfaz_usuario.h"
#include "ui/mensajes.h"

// The three modal windows, each toolkit's own (ui/qt, ui/win) behind these declarations and
// the message dialog's (ui/custom_dialog.h). User-interface thread only; each returns once
// its window is closed. In an unattended run each ends the run instead of waiting.
namespace xamu::ui {

// The notice window.
void MostrarAvisoEnVentana(const TMensajes& mensajes, const DatosAviso& aviso);

// The user data form; returns its modal result (kResultadoOk, kResultadoCancelar,
// kResultadoCerrar).
int MostrarDatosUsuario(EntornoDatosUsuario entorno);

}  // namespace xamu::ui
