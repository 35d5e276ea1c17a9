/*
 * Binds the queued interface to Win32. The constructor registers a message-only window class once,
 * creates a window of it and stores this object in its user data. The queue's wake-up hook posts
 * kAtender to that window, and Procedimiento, run by whichever loop of the creating thread
 * dispatches it, calls Atender to work through the queue.
 */
#include "ui/win/interfaz_win.h"

#include "ui/dialogos.h"

namespace xamu::ui {
namespace {

constexpr UINT kAtender = WM_APP;
constexpr const wchar_t* kClase = L"XamuCola";

}  // namespace

InterfazWin::InterfazWin(const TMensajes& mensajes,
                         std::function<void(const std::string&)> texto_progreso,
                         std::function<void(int)> progreso)
    : InterfazEnCola(
          [&mensajes](const DatosAviso& aviso) { MostrarAvisoEnVentana(mensajes, aviso); },
          std::move(texto_progreso), std::move(progreso),
          [this] { PostMessageW(ventana_, kAtender, 0, 0); }) {
  // A static: the class is registered once per process, however many interfaces are made.
  static const ATOM clase = [] {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = &Procedimiento;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = kClase;
    return RegisterClassExW(&c);
  }();
  (void)clase;
  ventana_ = CreateWindowExW(0, kClase, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  // Until this runs, a kAtender reaching the window finds null user data, and Procedimiento
  // returns 0 without calling Atender.
  SetWindowLongPtrW(ventana_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

InterfazWin::~InterfazWin() {
  DestroyWindow(ventana_);
}

LRESULT CALLBACK InterfazWin::Procedimiento(HWND hwnd, UINT mensaje, WPARAM w, LPARAM l) {
  if (mensaje == kAtender) {
    if (auto* interfaz = reinterpret_cast<InterfazWin*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
      interfaz->Atender();
    }
    return 0;
  }
  return DefWindowProcW(hwnd, mensaje, w, l);
}

}  // namespace xamu::ui
