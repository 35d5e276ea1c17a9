#pragma once

#include <array>

#include "ui/datos_usuario.h"
#include "ui/win/ventana_win.h"

namespace xamu::ui {

// The modal form in which the user checks their contact data and sends it back, in Win32.
// Its captions follow the operating system's language; the catalogue's texts, Idioma. A
// record that cannot be read is said at creation, and the form closes itself with
// kResultadoCancelar as soon as it paints. Esc, Enter and Alt+F4 do nothing: the form is left
// by its two buttons.
class TfrmActualizacionDatosUsuarios : public win::Ventana {
 public:
  static constexpr int kIdAceptar = 201;
  static constexpr int kIdSalir = 202;

  explicit TfrmActualizacionDatosUsuarios(EntornoDatosUsuario entorno);

  HWND lblNombreEmpresa;
  HWND lblEmpresa;
  HWND lblNombreUsuario;
  HWND edtNombreUsuario;
  HWND lblDireccion;
  HWND edtDireccionUsuario;
  HWND lblTelefonos;
  HWND lblCodigoPais;
  HWND edtCodigoPaisUsuario;
  HWND lblCodigoArea;
  HWND edtCodigoAreaUsuario;
  HWND edtTelefono1Usuario;
  HWND edtTelefono2Usuario;
  HWND lblFax;
  HWND edtFaxUsuario;
  HWND lblFechaRegistro;
  HWND dtpFechaRegistroUsuario;
  HWND lblEmail;
  HWND edtEmailUsuario;
  HWND btnAceptar;
  HWND btnSalir;

  void btnAceptarClick();
  void btnSalirClick();

 protected:
  LRESULT Procesar(UINT mensaje, WPARAM w, LPARAM l) override;

 private:
  void Crear();
  // The eight edits in the order of CampoUsuario.
  std::array<HWND, 8> Campos() const;

  EntornoDatosUsuario entorno_;
  bool falla_carga_ = false;
  bool enviando_ = false;  // the update is being sent
};

}  // namespace xamu::ui
