#include "ui/qt/espera.h"

#include <QEventLoop>
#include <QSocketNotifier>

#include "platform/wake_up.h"
#include "ui/trabajo_en_hilo.h"

namespace xamu::ui {

void EsperarTrabajo(const std::function<void()>& trabajo) {
  // The step's end wakes this thread through a descriptor rather than a Qt event posted from
  // the step's thread, whose hand-over the thread checkers cannot see.
  platform::WakeUp terminado;
  // Without a descriptor (none left to the process) the step runs here, the window silent.
  if (terminado.Descriptor() < 0) return trabajo();
  QEventLoop espera;
  QSocketNotifier notificador(terminado.Descriptor(), QSocketNotifier::Read);
  QObject::connect(&notificador, &QSocketNotifier::activated, &espera, &QEventLoop::quit);
  TrabajoEnHilo hilo(trabajo, [&terminado] { terminado.Wake(); });
  espera.exec();
  hilo.Terminar();
}

}  // namespace xamu::ui
