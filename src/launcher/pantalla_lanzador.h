#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "ui/datos_usuario.h"

namespace xamu {

// The offer's three choices.
enum class OpcionActualizacion { kTodo, kFaltantes, kNinguna };

// What the launcher shows and asks, as verbs: its one window (the loading panel with its
// text and bar, the update offer with its choices and download text, the timer), the modal
// windows it opens and the mouse cursor. The launcher's behaviour drives the screen through
// this alone and never touches a widget. User-interface thread only; the modal calls return
// once the window is closed.
class PantallaLanzador {
 public:
  virtual ~PantallaLanzador() = default;

  // The loading panel (Label1 and the bar), hiding the offer.
  virtual void MostrarCarga() = 0;
  // The captions that depend on Idioma (1 Spanish, any other value English).
  virtual void EstablecerTitulos(std::uint8_t Idioma) = 0;
  virtual void EstablecerTexto(const std::string& texto) = 0;  // Label1
  virtual void EstablecerProgreso(int posicion) = 0;           // the bar, repainted at once
  // Paints the window now.
  virtual void Repintar() = 0;
  // Lets the events waiting to be handled run, before a long step on this thread.
  virtual void ProcesarEventos() = 0;
  // Runs `trabajo`, a step that waits (a service call, the desktop's proxy), on a thread of
  // its own and keeps every window painting and answering until it has ended: Windows takes
  // a window silent for 5 s for a hung one. Raises what `trabajo` raised. `trabajo` may not
  // touch a window; a close asked for meanwhile waits as during the rest of the sequence.
  virtual void EsperarTrabajo(const std::function<void()>& trabajo) = 0;

  // The offer for `presentes` of `total` files already installed, hiding the loading panel.
  virtual void MostrarOferta(std::size_t presentes, std::size_t total) = 0;
  virtual bool OfertaVisible() const = 0;
  virtual OpcionActualizacion OpcionElegida() const = 0;
  // The download text under the offer's choices, shown and painted at once.
  virtual void MostrarTextoDescarga(const std::string& texto) = 0;
  virtual void LimpiarTextoDescarga() = 0;  // emptied, shown or hidden as it was
  virtual void OcultarTextoDescarga() = 0;

  // The 500 ms timer whose ticks run the launcher's timer step.
  virtual void IniciarTemporizador() = 0;
  virtual void DetenerTemporizador() = 0;
  // Closes the window, which ends the program.
  virtual void Cerrar() = 0;

  virtual void CursorEspera() = 0;
  virtual void CursorNormal() = 0;
  // The message dialog with an error's text and an OK button.
  virtual void Mensaje(const std::string& texto) = 0;
  // The box an unexpected error of a click shows over the window.
  virtual void ErrorInesperado(const std::string& texto) = 0;
  // The user data form, modal; returns its result (ui::kResultadoOk, ...).
  virtual int ActualizarDatosUsuario(ui::EntornoDatosUsuario entorno) = 0;
};

}  // namespace xamu
