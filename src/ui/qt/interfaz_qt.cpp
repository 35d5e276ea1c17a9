#include "ui/qt/interfaz_qt.h"

#include <QSocketNotifier>
#include <QTimer>

#include "platform/wake_up.h"
#include "ui/dialogos.h"

namespace xamu::ui {

InterfazQt::InterfazQt(const TMensajes& mensajes,
                       std::function<void(const std::string&)> texto_progreso,
                       std::function<void(int)> progreso)
    : InterfazEnCola(
          [&mensajes](const DatosAviso& aviso) { MostrarAvisoEnVentana(mensajes, aviso); },
          std::move(texto_progreso), std::move(progreso), [this] { despertador_->Wake(); }),
      despertador_(std::make_unique<platform::WakeUp>()),
      notificador_(
          std::make_unique<QSocketNotifier>(despertador_->Descriptor(), QSocketNotifier::Read)) {
  QObject::connect(notificador_.get(), &QSocketNotifier::activated, [this] {
    despertador_->Clear();
    Atender();
  });
  // Without a descriptor (none left to the process) the queue is looked at every 10 ms
  // instead, so that a worker waiting for its notice is never left waiting.
  if (despertador_->Descriptor() < 0) {
    sondeo_ = std::make_unique<QTimer>();
    QObject::connect(sondeo_.get(), &QTimer::timeout, [this] { Atender(); });
    sondeo_->start(10);
  }
}

InterfazQt::~InterfazQt() = default;

}  // namespace xamu::ui
