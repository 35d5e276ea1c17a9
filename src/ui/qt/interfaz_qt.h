#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/interfaz_en_cola.h"
#include "ui/mensajes.h"

class QTimer;

namespace xamu::ui {

// The user-interface interface on Qt: the queue is looked at every 10 ms by a timer of the
// user-interface thread, so a request of another thread runs within 10 ms.
class InterfazQt : public InterfazEnCola {
 public:
  InterfazQt(const TMensajes& mensajes, std::function<void(const std::string&)> texto_progreso,
             std::function<void(int)> progreso);
  ~InterfazQt() override;

 private:
  std::unique_ptr<QTimer> temporizador_;
};

}  // namespace xamu::ui
