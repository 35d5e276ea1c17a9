#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/interfaz_en_cola.h"
#include "ui/mensajes.h"

class QSocketNotifier;
class QTimer;

namespace xamu::platform {
class WakeUp;
}

namespace xamu::ui {

// The user-interface interface on Qt: a request of another thread makes a descriptor readable,
// which a socket notifier of the user-interface thread watches, and the queue is taken up as
// soon as that thread's loop runs. (A Qt event posted from the other thread would do the same
// through Qt's own locks, which ThreadSanitizer cannot see.)
class InterfazQt : public InterfazEnCola {
 public:
  InterfazQt(const TMensajes& mensajes, std::function<void(const std::string&)> texto_progreso,
             std::function<void(int)> progreso);
  ~InterfazQt() override;

 private:
  std::unique_ptr<platform::WakeUp> despertador_;
  std::unique_ptr<QSocketNotifier> notificador_;  // on the user-interface thread
  std::unique_ptr<QTimer> sondeo_;                // only without a descriptor
};

}  // namespace xamu::ui
