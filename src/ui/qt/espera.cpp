#include "ui/qt/espera.h"

#include <QEventLoop>

#include "ui/trabajo_en_hilo.h"

namespace xamu::ui {

void EsperarTrabajo(const std::function<void()>& trabajo) {
  QEventLoop espera;
  // Queued: an end that comes before the loop has begun is taken up once it has.
  TrabajoEnHilo hilo(trabajo, [&espera] {
    QMetaObject::invokeMethod(&espera, &QEventLoop::quit, Qt::QueuedConnection);
  });
  espera.exec();
  hilo.Terminar();
}

}  // namespace xamu::ui
