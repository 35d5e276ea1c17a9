/*
 * Helps a test act on Win32 windows across threads. EsperarVentana polls a thread's top-level
 * windows every 20 ms for a visible, enabled one of a given class. NoEsperarPorSiempre watches a
 * driven modal run and, if it has not ended, posts WM_CLOSE and WM_QUIT. HastaQue and Bombear run
 * this thread's messages through ProcesarMensajes between short sleeps. Every wait is bounded by
 * kPlazo, except Bombear's fixed 300 ms. Captura saves a picture from another thread while this
 * one keeps running the window's messages.
 */
#include "ui/win/conduccion_win.h"

#include <future>

#include "platform/wide_text_win.h"
#include "support/captura_win.h"
#include "ui/win/ventana_win.h"

namespace xamu::testing {

HWND EsperarVentana(DWORD hilo, const wchar_t* clase, HWND excepto) {
  struct Busqueda {
    const wchar_t* clase;
    HWND excepto;
    HWND hallada = nullptr;
  } busqueda{clase, excepto};
  const auto hasta = std::chrono::steady_clock::now() + kPlazo;
  do {
    EnumThreadWindows(
        hilo,
        [](HWND hwnd, LPARAM l) -> BOOL {
          auto& b = *reinterpret_cast<Busqueda*>(l);
          wchar_t nombre[64] = {};
          // Class names longer than 63 characters would be cut; the classes looked for are short.
          GetClassNameW(hwnd, nombre, 64);
          if (hwnd != b.excepto && std::wstring(nombre) == b.clase && IsWindowVisible(hwnd) &&
              IsWindowEnabled(hwnd)) {
            b.hallada = hwnd;
            // FALSE stops the enumeration at the first match.
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&busqueda));
    if (busqueda.hallada != nullptr) return busqueda.hallada;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < hasta);
  return nullptr;
}

void NoEsperarPorSiempre(DWORD hilo, HWND ventana, const std::atomic<bool>& terminado) {
  const auto hasta = std::chrono::steady_clock::now() + kPlazo;
  while (!terminado) {
    if (std::chrono::steady_clock::now() > hasta) {
      ADD_FAILURE() << "the window was left open";
      // Closes the window and quits the thread's loop, so modal() returns and the test fails
      // instead of hanging.
      PostMessageW(ventana, WM_CLOSE, 0, 0);
      PostThreadMessageW(hilo, WM_QUIT, 0, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string Texto(HWND control) {
  return ui::win::TextoDe(control);
}

bool HastaQue(const std::function<bool()>& condicion, HWND dialogo) {
  const auto hasta = std::chrono::steady_clock::now() + kPlazo;
  while (!condicion()) {
    if (std::chrono::steady_clock::now() > hasta) return false;
    ui::win::ProcesarMensajes(dialogo);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void Bombear(HWND dialogo) {
  const auto hasta = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < hasta) {
    ui::win::ProcesarMensajes(dialogo);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void OlvidarFin() {
  MSG msg;
  // Removes every pending WM_QUIT, not just one.
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

void Captura(HWND ventana, const std::string& nombre) {
  std::future<void> hecha =
      std::async(std::launch::async, [&] { CapturaDesdeConductor(ventana, nombre); });
  // Bounded by kPlazo; the window's messages keep running meanwhile.
  HastaQue([&] { return hecha.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  // Also rethrows anything the capture thread threw.
  hecha.get();
}

void CapturaDesdeConductor(HWND ventana, const std::string& nombre) {
  // Without this variable, nothing is saved.
  if (std::getenv("XAMU_XVFB_FRAMEBUFFER") == nullptr) return;  // no screen to read
  EXPECT_TRUE(SaveScreenshot(ventana, XAMU_SCREENSHOT_DIR, nombre)) << nombre;
}

}  // namespace xamu::testing
