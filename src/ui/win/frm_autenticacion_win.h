#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "launcher/pantalla_lanzador.h"
#include "ui/win/ventana_win.h"

namespace xamu {

// The launcher's one window in Win32: the progress panel (Panel1) and the update offer
// (Panel3), each filling the client area, at most one shown. It offers the launcher its verbs
// (and opens the modal windows over itself); its events reach the launcher through the hooks
// below. The window itself only shows. Created, used and destroyed on the user-interface
// thread; destroying it ends the application's message loop.
class TfrmAutenticacion : public ui::win::Ventana, public PantallaLanzador {
 public:
  // Enter and Esc arrive as the ids of OK and Cancel, which are the offer's two buttons.
  static constexpr int kIdContinuar = IDOK;
  static constexpr int kIdSalir = IDCANCEL;
  static constexpr int kIdTodo = 301;  // the three choices, in this order
  static constexpr int kIdFaltantes = 302;
  static constexpr int kIdNinguna = 303;
  static constexpr UINT_PTR kIdTimer1 = 1;

  TfrmAutenticacion();

  HWND Panel1;
  HWND Label1;
  HWND ProgressBar1;
  HWND Panel3;
  HWND Panel5;
  HWND Label4;
  HWND Panel6;
  HWND rbActualizarTodo;
  HWND rbActualizarFaltantes;
  HWND rbNoActualizar;
  HWND lblDesarrollo;
  HWND btnContinuar;
  HWND btnSalir;

  // Run once, just after the window's first paint.
  std::function<void()> AlPrimeraPintura;
  std::function<void()> AlTemporizador;
  std::function<void()> AlContinuar;  // btnContinuar's click

  void MostrarCarga() override;
  void EstablecerTitulos(std::uint8_t Idioma) override;
  void EstablecerTexto(const std::string& texto) override;
  void EstablecerProgreso(int posicion) override;
  void Repintar() override;
  void ProcesarEventos() override;
  void EsperarTrabajo(const std::function<void()>& trabajo) override;
  // The offer's choices for `presentes` of `total` files already installed: "update all"
  // always; "update missing" when some but not all are there; "no update" when all are.
  void MostrarOferta(std::size_t presentes, std::size_t total) override;
  bool OfertaVisible() const override;
  OpcionActualizacion OpcionElegida() const override;
  void MostrarTextoDescarga(const std::string& texto) override;
  void LimpiarTextoDescarga() override;
  void OcultarTextoDescarga() override;
  void IniciarTemporizador() override;
  void DetenerTemporizador() override;
  void Cerrar() override;
  void CursorEspera() override;
  void CursorNormal() override;
  void Mensaje(const std::string& texto) override;
  void ErrorInesperado(const std::string& texto) override;
  int ActualizarDatosUsuario(ui::EntornoDatosUsuario entorno) override;

  bool PrimeraVez = true;

 protected:
  LRESULT Procesar(UINT mensaje, WPARAM w, LPARAM l) override;

 private:
  // The one choice checked.
  void Elegir(HWND opcion);
  // A button of the offer pressed by its click or its key, while it can be seen.
  void Pulsar(HWND boton, const std::function<void()>& accion);
  bool timer1_ = false;
  bool en_secuencia_ = false;      // the first paint's sequence runs
  bool cierre_pendiente_ = false;  // a close came meanwhile
};

}  // namespace xamu
