#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

// Driving the Win32 windows from a test as a user would, by their messages: a modal window
// runs on the test's thread while another thread finds it, looks at it and presses its
// buttons; a window that is not modal is driven on the test's thread between turns of its
// messages.
namespace xamu::testing {

inline constexpr auto kPlazo = std::chrono::seconds(20);  // generous, for a loaded machine

// A visible, enabled top-level window of the thread with the class (our windows' "XamuVentana",
// the system's boxes' "#32770"), other than `excepto`; null when none comes within kPlazo.
HWND EsperarVentana(DWORD hilo, const wchar_t* clase = L"XamuVentana", HWND excepto = nullptr);

// Ends the modal run of the thread when it has not ended within kPlazo once `terminado` was
// to be set, failing the test instead of leaving it waiting for ever.
void NoEsperarPorSiempre(DWORD hilo, HWND ventana, const std::atomic<bool>& terminado);

// Runs `modal` (which shows a modal window and returns once it is closed) while `conducir`
// gets that window on another thread. A window that never comes, or that `conducir` leaves
// open, fails the test and ends the modal run. Returns what `modal` returns.
template <typename Modal>
auto ConVentana(Modal modal, const std::function<void(HWND)>& conducir,
                const wchar_t* clase = L"XamuVentana", HWND excepto = nullptr) {
  const DWORD hilo = GetCurrentThreadId();
  std::atomic<bool> terminado{false};
  std::thread conductor([&] {
    HWND ventana = EsperarVentana(hilo, clase, excepto);
    if (ventana == nullptr) {
      ADD_FAILURE() << "the window did not come";
      PostThreadMessageW(hilo, WM_QUIT, 0, 0);
      return;
    }
    conducir(ventana);
    NoEsperarPorSiempre(hilo, ventana, terminado);
  });
  auto resultado = modal();
  terminado = true;
  conductor.join();
  return resultado;
}

// A button pressed as the user's click would, through the window's own queue, so that what
// the click opens does not hold up the caller.
inline void Pulsar(HWND boton) {
  PostMessageW(boton, BM_CLICK, 0, 0);
}

// A key pressed in the window, through its queue: its dialog keys reach it as typed ones do.
inline void Tecla(HWND ventana, WPARAM tecla) {
  PostMessageW(ventana, WM_KEYDOWN, tecla, 0);
  PostMessageW(ventana, WM_KEYUP, tecla, 0xC0000001);
}

std::string Texto(HWND control);

// Whether a window of this thread has gone, letting its messages run up to kPlazo until then.
bool HastaQue(const std::function<bool()>& condicion, HWND dialogo = nullptr);

// Lets the thread's messages run for a moment, with `dialogo`'s keys.
void Bombear(HWND dialogo = nullptr);

// Takes an end of the application posted to this thread out of its queue, so that the loops
// that follow run.
void OlvidarFin();

// The window saved as a PNG file of the suite's screenshots, from another thread while this
// one lets the window's messages run.
void Captura(HWND ventana, const std::string& nombre);
// The same from the thread that drives a modal window.
void CapturaDesdeConductor(HWND ventana, const std::string& nombre);

}  // namespace xamu::testing
