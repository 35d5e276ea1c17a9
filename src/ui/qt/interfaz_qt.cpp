#include "ui/qt/interfaz_qt.h"

#include <QMetaObject>
#include <QObject>

#include "ui/dialogos.h"

namespace xamu::ui {

InterfazQt::InterfazQt(const TMensajes& mensajes,
                       std::function<void(const std::string&)> texto_progreso,
                       std::function<void(int)> progreso)
    : InterfazEnCola(
          [&mensajes](const DatosAviso& aviso) { MostrarAvisoEnVentana(mensajes, aviso); },
          std::move(texto_progreso), std::move(progreso),
          // Posted to an object of the user-interface thread: it wakes that thread at once.
          [this] {
            QMetaObject::invokeMethod(
                receptor_.get(), [this] { Atender(); }, Qt::QueuedConnection);
          }),
      receptor_(std::make_unique<QObject>()) {}

InterfazQt::~InterfazQt() = default;

}  // namespace xamu::ui
