/*
 * Routes the user-interface calls of other threads to the Qt thread through two mutex-guarded
 * queues that a 10 ms timer drains. Waiting requests (Pedido) live on the caller's stack and are
 * served before fire-and-forget tasks (Encargar). Queuing never wakes the event loop, so pickup
 * relies on the timer.
 */
#include "ui/interfaz_qt.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <future>

#include "ui/frm_mensaje_error.h"

namespace xamu::ui {

struct InterfazQt::Pedido {
  // A reference is enough: the caller stays blocked in EnLaVentana until hecho is set, so the
  // function outlives the request.
  const std::function<void()>& accion;
  std::promise<void> hecho;
};

InterfazQt::InterfazQt(const TMensajes& mensajes,
                       std::function<void(const std::string&)> texto_progreso,
                       std::function<void(int)> progreso)
    : mensajes_(mensajes),
      texto_progreso_(std::move(texto_progreso)),
      progreso_(std::move(progreso)),
      temporizador_(std::make_unique<QTimer>()) {
  temporizador_->setInterval(10);
  // The timer belongs to the constructing thread, so its timeouts, and with them Atender, run on
  // that thread's event loop.
  QObject::connect(temporizador_.get(), &QTimer::timeout, [this] { Atender(); });
  temporizador_->start();
}

InterfazQt::~InterfazQt() = default;

void InterfazQt::EnLaVentana(const std::function<void()>& accion) {
  const QCoreApplication* app = QCoreApplication::instance();
  // With no application there is no event loop to hand over to, so the action runs on the caller's
  // own thread.
  if (app == nullptr || QThread::currentThread() == app->thread()) {
    accion();
    return;
  }
  Pedido pedido{accion, {}};
  std::future<void> listo = pedido.hecho.get_future();
  {
    const std::lock_guard lock(mutex_);
    pedidos_.push_back(&pedido);
  }
  listo.wait();
}

// On the user-interface thread. One request at a time: its caller waits for it, and a
// notice it opens runs its own event loop until it is closed.
void InterfazQt::Atender() {
  for (;;) {
    Pedido* pedido = nullptr;
    std::function<void()> encargo;
    {
      const std::lock_guard lock(mutex_);
      if (!pedidos_.empty()) {
        pedido = pedidos_.front();
        pedidos_.pop_front();
      } else if (!encargos_.empty()) {
        encargo = std::move(encargos_.front());
        encargos_.pop_front();
      } else {
        return;
      }
    }
    if (pedido != nullptr) {
      pedido->accion();
      pedido->hecho.set_value();
    } else {
      encargo();
    }
  }
}

void InterfazQt::Encargar(std::function<void()> accion) {
  const std::lock_guard lock(mutex_);
  encargos_.push_back(std::move(accion));
}

void InterfazQt::MostrarAviso(const DatosAviso& aviso) {
  EnLaVentana([&] { MostrarAvisoEnVentana(mensajes_, aviso); });
}

void InterfazQt::EstablecerTextoProgreso(const std::string& texto) {
  EnLaVentana([&] { texto_progreso_(texto); });
}

void InterfazQt::EstablecerProgreso(int posicion) {
  EnLaVentana([&] { progreso_(posicion); });
}

}  // namespace xamu::ui
