#pragma once

#include "launcher/estado_lanzador.h"
#include "ui/interfaz_usuario.h"

namespace xamu {

// The hand-off: the session's identity as the slash text, and RutaAplicacion + XamuWEB.exe
// started with it as its one argument; true when it was started. A missing XamuWEB.exe shows
// notice 156 with the file's path on a line of its own after the catalogue's text (a whole
// update and synchronization that ended with nothing on the screen said nothing of why); a
// start that fails shows it with the system's error number appended. FinalizarLanzador is
// set on every path.
bool CargarXamu(EstadoLanzador& estado, std::int16_t IDPaisInterno, InterfazUsuario& ui,
                platform::FileSystem& archivos);

}  // namespace xamu
