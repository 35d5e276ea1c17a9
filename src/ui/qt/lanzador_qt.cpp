/*
 * Builds the two exits the launcher is handed on Qt: one ends the process at once after flushing,
 * the other stops the event loop.
 */
#include "ui/qt/lanzador_qt.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace xamu {

Salidas SalidasDelProceso() {
  return {.TerminarProceso =
              [](int codigo) {
                // _Exit runs no destructors or atexit handlers, so every stdio stream is flushed
                // first or its buffered output would be lost.
                std::fflush(nullptr);
                std::_Exit(codigo);
              },
          .TerminarAplicacion = [] { QCoreApplication::exit(0); }};
}

}  // namespace xamu
