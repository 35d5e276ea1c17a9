#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "ui/interfaz_usuario.h"

namespace xamu::ui {

// The user-interface interface of either toolkit, over a queue of its own. A call from the
// user-interface thread runs at once; from any other thread it is queued, the toolkit is
// asked to wake its thread, and the caller waits until the request has run, a notice until
// the user has closed it. The toolkit's event loop keeps running meanwhile (timers tick under
// an open notice). Made and destroyed on the user-interface thread, which is the thread that
// makes it, after every other thread has stopped calling it.
class InterfazEnCola : public InterfazUsuario {
 public:
  // `aviso` shows the notice window, `texto_progreso` and `progreso` set the main window's
  // label and bar, all on the user-interface thread. `despertar`, called on
  // the requesting thread after each request is queued, asks the toolkit to call Atender on
  // the user-interface thread soon; a toolkit that polls instead passes nothing.
  InterfazEnCola(std::function<void(const DatosAviso&)> aviso,
                 std::function<void(const std::string&)> texto_progreso,
                 std::function<void(int)> progreso, std::function<void()> despertar = nullptr);
  InterfazEnCola(const InterfazEnCola&) = delete;
  InterfazEnCola& operator=(const InterfazEnCola&) = delete;

  void MostrarAviso(const DatosAviso& aviso) override;
  void EstablecerTextoProgreso(const std::string& texto) override;
  void EstablecerProgreso(int posicion) override;

  // Any thread: `accion` runs on the user-interface thread at its next Atender, after what
  // is already queued; the caller does not wait for it. What is still queued when this is
  // destroyed does not run.
  void Encargar(std::function<void()> accion);

  // User-interface thread: runs what is queued, one request at a time (its caller waits for
  // it, and a notice it opens runs its own event loop until it is closed).
  void Atender();

 private:
  struct Pedido;
  void EnLaVentana(const std::function<void()>& accion);

  std::function<void(const DatosAviso&)> aviso_;
  std::function<void(const std::string&)> texto_progreso_;
  std::function<void(int)> progreso_;
  std::function<void()> despertar_;
  const std::thread::id hilo_ventana_ = std::this_thread::get_id();
  // The requests of other threads, handed over under the mutex rather than through the
  // toolkit's own queue, so that the thread checkers see every hand-over.
  std::mutex mutex_;
  std::deque<Pedido*> pedidos_;
  std::deque<std::function<void()>> encargos_;
};

}  // namespace xamu::ui
