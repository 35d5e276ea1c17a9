/*
 * Implements the launcher's window and the PantallaLanzador verbs that the launcher calls on it.
 * The constructor builds two full-window panels: Panel1 holds the status text and progress bar,
 * and Panel3 holds the update offer. Both stay hidden until MostrarCarga or MostrarOferta shows
 * one and hides the other. Clicks and timer ticks are forwarded to the AlContinuar and
 * AlTemporizador hooks, and the first paint queues AlPrimeraPintura. closeEvent uses
 * en_secuencia_, cierre_pendiente_ and Timer1's state to keep the window open while that sequence
 * or the timer runs.
 */
#include "ui/qt/frm_autenticacion.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "ui/codigos.h"
#include "ui/custom_dialog.h"
#include "ui/desatendido.h"
#include "ui/dialogos.h"
#include "ui/interfaz_usuario.h"
#include "ui/qt/cursor.h"
#include "ui/qt/espera.h"
#include "ui/qt/imagenes.h"
#include "ui/qt/ventana.h"
#include "ui/titulos_lanzador.h"

namespace xamu {
namespace {

constexpr const char* kFuente = "MS Sans Serif";
constexpr int kAlturaFuente = 11;        // pixels
constexpr int kAlturaFuenteGrande = 13;  // the offer's title, choices and download text

// Sets the size in pixels, matching the pixel geometry the widgets are laid out with.
QFont Fuente(int pixels) {
  QFont font(kFuente);
  font.setPixelSize(pixels);
  return font;
}

QFrame* Panel(QWidget* parent, const QRect& geometry, int frame_style) {
  auto* panel = new QFrame(parent);
  panel->setGeometry(geometry);
  panel->setFrameStyle(frame_style);
  return panel;
}

// Turns a label into a white, word-wrapped text box at a fixed geometry; the caller creates the
// label so that it can choose the parent.
QLabel* Blanco(QLabel* label, const QRect& geometry, Qt::Alignment alignment) {
  label->setGeometry(geometry);
  label->setAlignment(alignment);
  label->setWordWrap(true);
  ui::PintarFondo(*label, Qt::white);
  return label;
}

QRadioButton* Opcion(QWidget* parent, const QRect& geometry) {
  auto* radio = new QRadioButton(parent);
  radio->setGeometry(geometry);
  radio->setFont(Fuente(kAlturaFuenteGrande));
  return radio;
}

}  // namespace

TfrmAutenticacion::TfrmAutenticacion() {
  // A fixed dialog-style window: a title bar without buttons or system menu.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(ui::kCaptionLanzador);
  setFixedSize(504, 224);
  setFont(Fuente(kAlturaFuente));
  ui::PintarFondo(*this, ui::kFondoVentanas);
  // Both panels take this whole rectangle, so the one shown covers the other.
  const QRect todo(0, 0, 504, 224);

  Panel1 = Panel(this, todo, QFrame::NoFrame);
  Label1 = Blanco(new QLabel(Panel1), {9, 26, 484, 107}, Qt::AlignLeft | Qt::AlignTop);
  ProgressBar1 = new QProgressBar(Panel1);
  ProgressBar1->setGeometry(9, 148, 484, 17);
  // The bar runs from 0 to kProgresoMaximo and starts empty; with its text hidden, only the navy
  // chunk shows progress.
  ProgressBar1->setRange(0, kProgresoMaximo);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setStyleSheet(
      "QProgressBar { background: silver; border: 1px solid gray; }"
      "QProgressBar::chunk { background: navy; }");

  Panel3 = Panel(this, todo, QFrame::NoFrame);
  Panel5 = Panel(Panel3, {9, 12, 484, 157}, QFrame::Panel | QFrame::Raised);
  Label4 = Blanco(new QLabel(Panel5), {13, 11, 460, 33}, Qt::AlignCenter);
  Label4->setFont(Fuente(kAlturaFuenteGrande));
  Panel6 = Panel(Panel5, {14, 54, 460, 67}, QFrame::NoFrame);
  // rbActualizarFaltantes and rbNoActualizar share one place; MostrarOferta never shows both, so
  // they never overlap on screen.
  rbActualizarTodo = Opcion(Panel6, {0, 26, 241, 17});
  rbActualizarFaltantes = Opcion(Panel6, {247, 26, 202, 17});
  rbNoActualizar = Opcion(Panel6, {247, 26, 204, 17});
  // Update all starts checked, so OpcionElegida gives kTodo unless the user picks another choice.
  rbActualizarTodo->setChecked(true);
  lblDesarrollo = Blanco(new QLabel(Panel5), {14, 127, 460, 21}, Qt::AlignCenter);
  lblDesarrollo->setFont(Fuente(kAlturaFuenteGrande));
  // Kept on one line, unlike the other white labels, since Blanco turned wrapping on.
  lblDesarrollo->setWordWrap(false);
  lblDesarrollo->hide();
  btnContinuar = ui::BotonConImagen(Panel3, ui::ImagenAceptar(), QString(), 339, 183);
  btnSalir = ui::BotonConImagen(Panel3, ui::ImagenCerrar(), QString(), 418, 183);
  // Each hook is tested before the call, so an unset hook makes the click or tick do nothing.
  connect(btnContinuar, &QPushButton::clicked, this, [this] {
    if (AlContinuar) AlContinuar();
  });
  // close passes through closeEvent, which may refuse it.
  connect(btnSalir, &QPushButton::clicked, this, [this] { close(); });

  Timer1 = new QTimer(this);
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, [this] {
    if (AlTemporizador) AlTemporizador();
  });

  // Neither panel shows until the launcher calls MostrarCarga or MostrarOferta.
  Panel1->hide();
  Panel3->hide();
}

void TfrmAutenticacion::MostrarCarga() {
  Panel3->hide();
  Panel1->show();
}

// Worked cases: with 0 of 5 present only update all shows, 3 of 5 adds update missing, and 5 of 5
// adds no update.
void TfrmAutenticacion::MostrarOferta(std::size_t presentes, std::size_t total) {
  rbActualizarTodo->show();
  rbActualizarFaltantes->setVisible(presentes > 0 && presentes < total);
  rbNoActualizar->setVisible(presentes > 0 && presentes == total);
  Panel1->hide();
  Panel3->show();
}

bool TfrmAutenticacion::OfertaVisible() const {
  return Panel3->isVisible();
}

// The two conditional choices are tested first; kTodo covers rbActualizarTodo and any case where
// neither of the others is checked.
OpcionActualizacion TfrmAutenticacion::OpcionElegida() const {
  if (rbNoActualizar->isChecked()) return OpcionActualizacion::kNinguna;
  if (rbActualizarFaltantes->isChecked()) return OpcionActualizacion::kFaltantes;
  return OpcionActualizacion::kTodo;
}

// repaint draws at once instead of waiting for the event loop, so the text appears even while the
// caller keeps the thread busy.
void TfrmAutenticacion::MostrarTextoDescarga(const std::string& texto) {
  lblDesarrollo->show();
  lblDesarrollo->setText(QString::fromStdString(texto));
  lblDesarrollo->repaint();
}

// Clears the text but leaves the label visible; OcultarTextoDescarga is what removes it.
void TfrmAutenticacion::LimpiarTextoDescarga() {
  lblDesarrollo->clear();
}

void TfrmAutenticacion::OcultarTextoDescarga() {
  lblDesarrollo->hide();
}

void TfrmAutenticacion::IniciarTemporizador() {
  Timer1->start();
}

void TfrmAutenticacion::DetenerTemporizador() {
  Timer1->stop();
}

void TfrmAutenticacion::Cerrar() {
  close();
}

void TfrmAutenticacion::Repintar() {
  repaint();
}

// Lets pending events run from inside the launcher's own work, including clicks and the close
// requests that closeEvent must handle.
void TfrmAutenticacion::ProcesarEventos() {
  QCoreApplication::processEvents();
}

void TfrmAutenticacion::EsperarTrabajo(const std::function<void()>& trabajo) {
  ui::EsperarTrabajo(trabajo);
}

void TfrmAutenticacion::CursorEspera() {
  ui::CursorEspera();
}

void TfrmAutenticacion::CursorNormal() {
  ui::CursorNormal();
}

void TfrmAutenticacion::Mensaje(const std::string& texto) {
  ui::TCustomDialog::MessageDlg(texto, ui::TMsgDlgType::mtError, {ui::TMsgDlgBtn::mbOK});
}

// The unattended check comes before the critical message box, which is titled with the
// application's display name.
void TfrmAutenticacion::ErrorInesperado(const std::string& texto) {
  ui::TerminarSiDesatendido("error", texto);
  QMessageBox::critical(this, QApplication::applicationDisplayName(),
                        QString::fromStdString(texto));
}

int TfrmAutenticacion::ActualizarDatosUsuario(ui::EntornoDatosUsuario entorno) {
  return ui::MostrarDatosUsuario(std::move(entorno));
}

void TfrmAutenticacion::EstablecerTitulos(std::uint8_t Idioma) {
  const ui::TitulosLanzador& t = ui::TitulosPorIdioma(Idioma);
  Label1->setText(QString::fromUtf8(t.Label1));
  btnSalir->setText(QString::fromUtf8(t.btnSalir));
  btnContinuar->setText(QString::fromUtf8(t.btnContinuar));
  Label4->setText(QString::fromUtf8(t.Label4));
  rbActualizarTodo->setText(QString::fromUtf8(t.rbActualizarTodo));
  rbActualizarFaltantes->setText(QString::fromUtf8(t.rbActualizarFaltantes));
  rbNoActualizar->setText(QString::fromUtf8(t.rbNoActualizar));
  ProgressBar1->setAccessibleName(QString::fromUtf8(t.ProgressBar1));
}

void TfrmAutenticacion::EstablecerTexto(const std::string& texto) {
  Label1->setText(QString::fromStdString(texto));
  // The status text is what a screen reader should say as it changes.
  QAccessibleEvent cambio(Label1, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&cambio);
}

void TfrmAutenticacion::EstablecerProgreso(int posicion) {
  // Repainted at once for the same reason as lblDesarrollo: the caller may not return to the event
  // loop between steps.
  ProgressBar1->setValue(posicion);
  ProgressBar1->repaint();
}

void TfrmAutenticacion::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // PrimeraVez lets only the first paint start the sequence.
  if (!PrimeraVez) return;
  PrimeraVez = false;
  // The sequence opens modal windows, which may not run inside a paint: it runs as soon
  // as this paint is over.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // A close asked for while the sequence runs (the events it lets run) waits for its
        // end, which may be the synchronization, during which the window stays.
        en_secuencia_ = true;
        if (AlPrimeraPintura) AlPrimeraPintura();
        en_secuencia_ = false;
        // A close refused while the sequence ran is retried here, once en_secuencia_ is false;
        // closeEvent can still refuse it if Timer1 is running.
        if (cierre_pendiente_) {
          cierre_pendiente_ = false;
          close();
        }
      },
      Qt::QueuedConnection);
}

void TfrmAutenticacion::showEvent(QShowEvent* event) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Centred; one larger than the work area keeps its title bar and left edge inside it.
    const QRect area = screen->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    // Example: for a 600 x 400 work area at (0, 0) and a 700 x 300 frame, the centred left edge of
    // about -50 is raised to 0, while the top stays near 50.
    move(std::max(frame.left(), area.left()), std::max(frame.top(), area.top()));
  }
  QWidget::showEvent(event);
}

// While the offer is shown, Esc presses btnSalir and Enter btnContinuar, so that the
// window can be used from the keyboard alone (its image buttons take no focus).
void TfrmAutenticacion::keyPressEvent(QKeyEvent* event) {
  // Only plain Esc or Enter is handled, and either is consumed even when its button is hidden or
  // disabled; every other key goes to QWidget.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    if (btnSalir->isVisible() && btnSalir->isEnabled()) btnSalir->click();
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      event->modifiers() == Qt::NoModifier) {
    if (btnContinuar->isVisible() && btnContinuar->isEnabled()) btnContinuar->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Each activation brings the application to the foreground.
void TfrmAutenticacion::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) raise();
  QWidget::changeEvent(event);
}

void TfrmAutenticacion::closeEvent(QCloseEvent* event) {
  // A close during the first-paint sequence is remembered and retried after it, and one while
  // Timer1 runs is dropped without being remembered; otherwise the window closes.
  if (en_secuencia_) {
    cierre_pendiente_ = true;
    event->ignore();
  } else if (Timer1->isActive()) {
    event->ignore();
  } else {
    QWidget::closeEvent(event);
  }
}

}  // namespace xamu
