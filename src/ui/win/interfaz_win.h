#pragma once

#include <functional>
#include <string>

#include "platform/windows_api_win.h"
#include "ui/interfaz_en_cola.h"
#include "ui/mensajes.h"

namespace xamu::ui {

// The user-interface interface in Win32: a request of another thread is queued and a message
// posted to a message-only window of the user-interface thread, whose handling runs the
// queue; every message loop of that thread (the modal ones included) dispatches it.
class InterfazWin : public InterfazEnCola {
 public:
  InterfazWin(const TMensajes& mensajes, std::function<void(const std::string&)> texto_progreso,
              std::function<void(int)> progreso);
  ~InterfazWin() override;

 private:
  static LRESULT CALLBACK Procedimiento(HWND hwnd, UINT mensaje, WPARAM w, LPARAM l);
  HWND ventana_ = nullptr;
};

}  // namespace xamu::ui
