#include "ui/qt/lanzador_qt.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace xamu {

Salidas SalidasDelProceso() {
  return {.TerminarProceso =
              [] {
                std::fflush(nullptr);
                std::_Exit(0);
              },
          .TerminarAplicacion = [] { QCoreApplication::exit(0); }};
}

}  // namespace xamu
