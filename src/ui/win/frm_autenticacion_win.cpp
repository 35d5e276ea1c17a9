#include "ui/win/frm_autenticacion_win.h"

#include <uxtheme.h>

#include "ui/custom_dialog.h"
#include "ui/desatendido.h"
#include "ui/dialogos.h"
#include "ui/interfaz_usuario.h"
#include "ui/titulos_lanzador.h"
#include "ui/win/recursos.h"

namespace xamu {
namespace {

constexpr const wchar_t* kFuente = L"MS Sans Serif";
constexpr int kAlturaFuente = 11;        // pixels
constexpr int kAlturaFuenteGrande = 13;  // the offer's title, choices and download text
constexpr UINT kPrimeraPintura = WM_APP + 2;

}  // namespace

TfrmAutenticacion::TfrmAutenticacion() {
  // A fixed dialog-style window: a title bar without buttons or system menu.
  CrearVentana(ui::kCaptionLanzador, WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN,
               WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, 504, 224, nullptr);
  const int normal = Fuente(kFuente, kAlturaFuente);
  const int grande = Fuente(kFuente, kAlturaFuenteGrande);
  constexpr DWORD kCentrado = SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX;

  Panel1 = Panel(0, 0, 504, 224, Borde::kNinguno);
  Label1 = Control(WC_STATICW, "", SS_LEFT | SS_NOPREFIX, 9, 26, 484, 107, normal, Panel1);
  Colores(Label1, ui::win::kBlanco);
  ProgressBar1 = Control(PROGRESS_CLASSW, "", PBS_SMOOTH, 9, 148, 484, 17, -1, Panel1);
  // The bar's own colours show only without the visual style.
  SetWindowTheme(ProgressBar1, L" ", L" ");
  SendMessageW(ProgressBar1, PBM_SETRANGE32, 0, kProgresoMaximo);
  SendMessageW(ProgressBar1, PBM_SETBARCOLOR, 0, RGB(0, 0, 0x80));
  SendMessageW(ProgressBar1, PBM_SETBKCOLOR, 0, RGB(0xC0, 0xC0, 0xC0));

  Panel3 = Panel(0, 0, 504, 224, Borde::kNinguno);
  Panel5 = Panel(9, 12, 484, 157, Borde::kRealzado, Panel3);
  Label4 = Control(WC_STATICW, "", kCentrado, 13, 11, 460, 33, grande, Panel5);
  Colores(Label4, ui::win::kBlanco);
  Panel6 = Panel(14, 54, 460, 67, Borde::kNinguno, Panel5);
  // One choice at a time among the three, the hidden one included (the system's automatic
  // radio buttons leave a hidden one checked).
  rbActualizarTodo = Control(WC_BUTTONW, "", BS_RADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, 26, 241, 17,
                             grande, Panel6, kIdTodo);
  rbActualizarFaltantes =
      Control(WC_BUTTONW, "", BS_RADIOBUTTON, 247, 26, 202, 17, grande, Panel6, kIdFaltantes);
  rbNoActualizar =
      Control(WC_BUTTONW, "", BS_RADIOBUTTON, 247, 26, 204, 17, grande, Panel6, kIdNinguna);
  Elegir(rbActualizarTodo);
  lblDesarrollo = Control(WC_STATICW, "", kCentrado, 14, 127, 460, 21, grande, Panel5);
  Colores(lblDesarrollo, ui::win::kBlanco);
  ShowWindow(lblDesarrollo, SW_HIDE);
  btnContinuar = BotonConImagen(IDI_ACEPTAR, "", 339, 183, normal, kIdContinuar, Panel3);
  btnSalir = BotonConImagen(IDI_CERRAR, "", 418, 183, normal, kIdSalir, Panel3);

  ShowWindow(Panel1, SW_HIDE);
  ShowWindow(Panel3, SW_HIDE);
  ui::win::EstablecerVentanaPrincipal(hwnd());
}

void TfrmAutenticacion::MostrarCarga() {
  ShowWindow(Panel3, SW_HIDE);
  ShowWindow(Panel1, SW_SHOW);
}

void TfrmAutenticacion::MostrarOferta(std::size_t presentes, std::size_t total) {
  ShowWindow(rbActualizarTodo, SW_SHOW);
  ShowWindow(rbActualizarFaltantes, presentes > 0 && presentes < total ? SW_SHOW : SW_HIDE);
  ShowWindow(rbNoActualizar, presentes > 0 && presentes == total ? SW_SHOW : SW_HIDE);
  ShowWindow(Panel1, SW_HIDE);
  ShowWindow(Panel3, SW_SHOW);
}

bool TfrmAutenticacion::OfertaVisible() const {
  return IsWindowVisible(Panel3) != FALSE;
}

OpcionActualizacion TfrmAutenticacion::OpcionElegida() const {
  const auto marcado = [](HWND radio) {
    return SendMessageW(radio, BM_GETCHECK, 0, 0) == BST_CHECKED;
  };
  if (marcado(rbNoActualizar)) return OpcionActualizacion::kNinguna;
  if (marcado(rbActualizarFaltantes)) return OpcionActualizacion::kFaltantes;
  return OpcionActualizacion::kTodo;
}

void TfrmAutenticacion::MostrarTextoDescarga(const std::string& texto) {
  ShowWindow(lblDesarrollo, SW_SHOW);
  ui::win::EstablecerTexto(lblDesarrollo, texto);
  UpdateWindow(lblDesarrollo);
}

void TfrmAutenticacion::LimpiarTextoDescarga() {
  ui::win::EstablecerTexto(lblDesarrollo, "");
}

void TfrmAutenticacion::OcultarTextoDescarga() {
  ShowWindow(lblDesarrollo, SW_HIDE);
}

void TfrmAutenticacion::IniciarTemporizador() {
  SetTimer(hwnd(), kIdTimer1, 500, nullptr);
  timer1_ = true;
}

void TfrmAutenticacion::DetenerTemporizador() {
  KillTimer(hwnd(), kIdTimer1);
  timer1_ = false;
}

void TfrmAutenticacion::Cerrar() {
  SendMessageW(hwnd(), WM_CLOSE, 0, 0);
}

void TfrmAutenticacion::Repintar() {
  RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TfrmAutenticacion::ProcesarEventos() {
  ui::win::ProcesarMensajes(hwnd());
}

void TfrmAutenticacion::EsperarTrabajo(const std::function<void()>& trabajo) {
  ui::win::EsperarTrabajo(hwnd(), trabajo);
}

void TfrmAutenticacion::CursorEspera() {
  ui::win::CursorEspera();
}

void TfrmAutenticacion::CursorNormal() {
  ui::win::CursorNormal();
}

void TfrmAutenticacion::Mensaje(const std::string& texto) {
  ui::TCustomDialog::MessageDlg(texto, ui::TMsgDlgType::mtError, {ui::TMsgDlgBtn::mbOK});
}

void TfrmAutenticacion::ErrorInesperado(const std::string& texto) {
  ui::TerminarSiDesatendido("error", texto);
  ui::win::CajaDelSistema(hwnd(), texto, MB_OK | MB_ICONERROR);
}

int TfrmAutenticacion::ActualizarDatosUsuario(ui::EntornoDatosUsuario entorno) {
  return ui::MostrarDatosUsuario(std::move(entorno));
}

void TfrmAutenticacion::EstablecerTitulos(std::uint8_t Idioma) {
  const ui::TitulosLanzador& t = ui::TitulosPorIdioma(Idioma);
  const std::pair<HWND, const char*> titulos[] = {
      {Label1, t.Label1},
      {btnSalir, t.btnSalir},
      {btnContinuar, t.btnContinuar},
      {Label4, t.Label4},
      {rbActualizarTodo, t.rbActualizarTodo},
      {rbActualizarFaltantes, t.rbActualizarFaltantes},
      {rbNoActualizar, t.rbNoActualizar},
      // What a screen reader calls the bar, which shows no text.
      {ProgressBar1, t.ProgressBar1}};
  for (const auto& [control, texto] : titulos) ui::win::EstablecerTexto(control, texto);
}

void TfrmAutenticacion::EstablecerTexto(const std::string& texto) {
  ui::win::EstablecerTexto(Label1, texto);
  // The status text is what a screen reader should say as it changes.
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, Label1, OBJID_CLIENT, CHILDID_SELF);
}

void TfrmAutenticacion::EstablecerProgreso(int posicion) {
  SendMessageW(ProgressBar1, PBM_SETPOS, static_cast<WPARAM>(posicion), 0);
  UpdateWindow(ProgressBar1);
}

void TfrmAutenticacion::Elegir(HWND opcion) {
  for (HWND radio : {rbActualizarTodo, rbActualizarFaltantes, rbNoActualizar}) {
    SendMessageW(radio, BM_SETCHECK, radio == opcion ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

void TfrmAutenticacion::Pulsar(HWND boton, const std::function<void()>& accion) {
  if (IsWindowVisible(boton) && IsWindowEnabled(boton) && accion) accion();
}

LRESULT TfrmAutenticacion::Procesar(UINT mensaje, WPARAM w, LPARAM l) {
  switch (mensaje) {
    case WM_PAINT: {
      const LRESULT pintado = Ventana::Procesar(mensaje, w, l);
      if (PrimeraVez) {
        PrimeraVez = false;
        // The sequence opens modal windows, which may not run inside a paint: it runs as soon
        // as this paint is over.
        PostMessageW(hwnd(), kPrimeraPintura, 0, 0);
      }
      return pintado;
    }
    case kPrimeraPintura:
      // A close asked for while the sequence runs (the events it lets run) waits for its end,
      // which may be the synchronization, during which the window stays.
      en_secuencia_ = true;
      if (AlPrimeraPintura) AlPrimeraPintura();
      en_secuencia_ = false;
      if (cierre_pendiente_) {
        cierre_pendiente_ = false;
        Cerrar();
      }
      return 0;
    case WM_TIMER:
      if (w == kIdTimer1 && AlTemporizador) AlTemporizador();
      return 0;
    case WM_COMMAND:
      if (HIWORD(w) == BN_CLICKED && LOWORD(w) == kIdContinuar) {
        Pulsar(btnContinuar, AlContinuar);
        return 0;
      }
      if (HIWORD(w) == BN_CLICKED && LOWORD(w) == kIdSalir) {
        Pulsar(btnSalir, [this] { Cerrar(); });
        return 0;
      }
      if (HIWORD(w) == BN_CLICKED && LOWORD(w) >= kIdTodo && LOWORD(w) <= kIdNinguna) {
        Elegir(reinterpret_cast<HWND>(l));
        return 0;
      }
      break;
    case WM_ACTIVATE:
      // Each activation brings the application to the foreground.
      if (LOWORD(w) != WA_INACTIVE) BringWindowToTop(hwnd());
      break;
    case WM_CLOSE:
      // While the synchronization runs (Timer1 active) the window cannot be closed: the
      // worker may be waiting on it for a notice, and its end is the timer's to handle.
      // Neither while a modal window is over it, which its end would leave without a loop.
      if (en_secuencia_) {
        cierre_pendiente_ = true;
      } else if (!timer1_ && IsWindowEnabled(hwnd())) {
        DestroyWindow(hwnd());
      }
      return 0;
    case WM_DESTROY:
      ui::win::EstablecerVentanaPrincipal(nullptr);
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return Ventana::Procesar(mensaje, w, l);
}

}  // namespace xamu
