#pragma once

#include <string>

// A run that nobody attends: no one can answer a modal window, so one that would wait ends
// the run instead. The program decides it once, before its first window; the windows ask.
namespace xamu::ui {

// The exit status of a run ended by a window nobody could answer.
inline constexpr int kEstadoDesatendido = 3;

void EstablecerDesatendido(bool desatendido);
bool Desatendido();

// In an unattended run: writes "LauncherXamuWEB.exe: <ventana>: <texto>" (line breaks as
// spaces) on standard error and into
// the run log, and ends the process at once with kEstadoDesatendido. Otherwise nothing.
// Any thread may call.
void TerminarSiDesatendido(const std::string& ventana, const std::string& texto);

}  // namespace xamu::ui
