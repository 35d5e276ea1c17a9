#pragma once

#include <functional>
#include <string>

#include "ui/interfaz_usuario.h"
#include "ui/mensajes.h"
#include "ui/win/ventana_win.h"

namespace xamu::ui {

// The notice window in Win32: its title, the description chosen by code (or the code line),
// an e-mail button that opens a message to support and leaves the notice open, and a close
// button (Esc too) that ends the application instead when the notice asks for it.
class TfrmMensajeError : public win::Ventana {
 public:
  // Control ids, which the keys and the clicks arrive by.
  static constexpr int kIdEmail = 101;
  static constexpr int kIdSalir = IDCANCEL;

  TfrmMensajeError(const TMensajes& mensajes, const DatosAviso& aviso);

  // Opens a link with the platform's shell; tests replace it.
  static std::function<void(const std::string& enlace)>& AbrirEnlace();

  HWND Panel2;
  HWND lblError;
  HWND lblDescripcion;
  HWND btnEmail;
  HWND btnSalir;

 protected:
  LRESULT Procesar(UINT mensaje, WPARAM w, LPARAM l) override;

 private:
  void Correo();
  void Salir();

  DatosAviso aviso_;
};

}  // namespace xamu::ui
