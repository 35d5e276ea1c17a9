#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/interfaz_en_cola.h"
#include "ui/mensajes.h"

class QObject;

namespace xamu::ui {

// The user-interface interface on Qt: a request of another thread posts an event to an object
// of the user-interface thread, which takes up the queue as soon as its loop runs.
class InterfazQt : public InterfazEnCola {
 public:
  InterfazQt(const TMensajes& mensajes, std::function<void(const std::string&)> texto_progreso,
             std::function<void(int)> progreso);
  ~InterfazQt() override;

 private:
  std::unique_ptr<QObject> receptor_;  // lives on the user-interface thread
};

}  // namespace xamu::ui
