#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "launcher/pantalla_lanzador.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

namespace xamu {

// The launcher's one window: the progress panel (Panel1) and the update offer (Panel3),
// each filling the client area, at most one shown. It offers the launcher its verbs (and
// opens the modal windows over itself); its events reach the launcher through the hooks
// below. The window itself only shows. Created, used and destroyed on the user-interface
// thread.
class TfrmAutenticacion : public QWidget, public PantallaLanzador {
 public:
  TfrmAutenticacion();

  QFrame* Panel1;
  QLabel* Label1;
  QProgressBar* ProgressBar1;
  QFrame* Panel3;
  QFrame* Panel5;
  QLabel* Label4;
  QFrame* Panel6;
  QRadioButton* rbActualizarTodo;
  QRadioButton* rbActualizarFaltantes;
  QRadioButton* rbNoActualizar;
  QLabel* lblDesarrollo;
  QPushButton* btnContinuar;
  QPushButton* btnSalir;
  QTimer* Timer1;  // 500 ms, stopped at creation; each tick runs AlTemporizador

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
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  // While the synchronization runs (Timer1 active) the window cannot be closed: the worker
  // may be waiting on it for a notice, and its end is the timer's to handle.
  void closeEvent(QCloseEvent* event) override;

 private:
  bool en_secuencia_ = false;      // the first paint's sequence runs
  bool cierre_pendiente_ = false;  // a close came meanwhile
};

}  // namespace xamu
