/*
 * Keeps a process-wide unattended flag, atomic so any thread may read it, and ends the process
 * with a one-line report when a window would wait.
 */
#include "ui/desatendido.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "installation/layout.h"
#include "platform/run_log.h"

namespace xamu::ui {
namespace {

std::atomic<bool> desatendido{false};

}  // namespace

void EstablecerDesatendido(bool valor) {
  desatendido = valor;
}

bool Desatendido() {
  return desatendido;
}

void TerminarSiDesatendido(const std::string& ventana, const std::string& texto) {
  if (!desatendido) return;
  platform::LogLine("unattended: " + ventana + " would wait for an answer: " + texto);
  platform::LogLine("exit " + std::to_string(kEstadoDesatendido));
  std::string linea = texto;
  for (char& c : linea) {
    if (c == '\n') c = ' ';
  }
  std::fprintf(stderr, "%s: %s: %s\n", kNombreLauncher, ventana.c_str(), linea.c_str());
  // _Exit runs no destructors and flushes no stdio buffers, so every open stream is flushed here
  // first.
  std::fflush(nullptr);
  std::_Exit(kEstadoDesatendido);
}

}  // namespace xamu::ui
