#include "ui/qt/interfaz_qt.h"

#include <QTimer>

#include "ui/dialogos.h"

namespace xamu::ui {

InterfazQt::InterfazQt(const TMensajes& mensajes,
                       std::function<void(const std::string&)> texto_progreso,
                       std::function<void(int)> progreso)
    : InterfazEnCola(
          [&mensajes](const DatosAviso& aviso) { MostrarAvisoEnVentana(mensajes, aviso); },
          std::move(texto_progreso), std::move(progreso)),
      temporizador_(std::make_unique<QTimer>()) {
  temporizador_->setInterval(10);
  QObject::connect(temporizador_.get(), &QTimer::timeout, [this] { Atender(); });
  temporizador_->start();
}

InterfazQt::~InterfazQt() = default;

}  // namespace xamu::ui
