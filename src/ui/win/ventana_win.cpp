/*
 * Holds the Win32 window base and helpers shared across the thread. CrearVentana registers the
 * window and panel classes once, sizes the client area for the DPI, centres the window in the work
 * area and chooses an owner; ProcedimientoVentana links each HWND to its Ventana through the user
 * data and forwards messages to the virtual Procesar. Control, Panel and BotonConImagen create
 * children and record their unscaled rectangles, fonts and icons, so Redisponer can rebuild them
 * after a DPI change. EjecutarModal runs its own message loop, with the owner disabled, until
 * Terminar or the window's destruction. The file-level flags espera and ventana_principal are
 * shared by every window of the process.
 */
#include "ui/win/ventana_win.h"

#include <algorithm>
#include <optional>

#include "platform/owned_handle_win.h"
#include "platform/wide_text_win.h"
#include "ui/custom_dialog.h"
#include "ui/trabajo_en_hilo.h"
#include "ui/win/dpi_win.h"
#include "ui/win/recursos.h"

namespace xamu::ui::win {
namespace {

constexpr const wchar_t* kClaseVentana = L"XamuVentana";
constexpr const wchar_t* kClasePanel = L"XamuPanel";

// Set by CursorEspera and cleared by CursorNormal; every Ventana reads it on WM_SETCURSOR, so the
// wait cursor stays through mouse moves.
bool espera = false;
// Owner of last resort for a window made while no window of the thread is active; cleared by
// passing nullptr.
HWND ventana_principal = nullptr;

HINSTANCE Instancia() {
  return GetModuleHandleW(nullptr);
}

// A panel paints the windows' grey and its edge, and hands what its controls tell their
// parent (clicks, colours) to the window it is in.
LRESULT CALLBACK ProcedimientoPanel(HWND hwnd, UINT mensaje, WPARAM w, LPARAM l) {
  switch (mensaje) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // Sent to the top-level window, so a form sees the command ids and colour requests of
      // controls nested in panels at any depth; its answer, such as a brush, goes back to the
      // control.
      return SendMessageW(GetAncestor(hwnd, GA_ROOT), mensaje, w, l);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc;
      GetClientRect(hwnd, &rc);
      // The user data holds the Borde value that Panel stored: 1 draws a raised edge, 2 a sunken
      // one, any other value none.
      switch (GetWindowLongPtrW(hwnd, GWLP_USERDATA)) {
        case 1:
          DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT);
          break;
        case 2:
          DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT);
          break;
        default:
          break;
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, mensaje, w, l);
  }
}

void RegistrarClases(WNDPROC procedimiento_ventana) {
  // A static initializer: it runs once per process with the procedure given on the first call, and
  // the argument of later calls is not used.
  static const bool registradas = [procedimiento_ventana] {
    INITCOMMONCONTROLSEX controles{sizeof(INITCOMMONCONTROLSEX),
                                   ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_DATE_CLASSES};
    InitCommonControlsEx(&controles);
    WNDCLASSEXW clase{};
    clase.cbSize = sizeof clase;
    clase.hInstance = Instancia();
    clase.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The class's background brush erases every window of both classes with the windows' grey.
    clase.hbrBackground = CreateSolidBrush(kFondoVentanas);
    clase.hIcon = LoadIconW(Instancia(), MAKEINTRESOURCEW(IDI_APLICACION));
    clase.lpfnWndProc = procedimiento_ventana;
    clase.lpszClassName = kClaseVentana;
    RegisterClassExW(&clase);
    // The same structure is reused, so panels keep the arrow cursor and grey brush but get no
    // icon.
    clase.hIcon = nullptr;
    clase.style = CS_HREDRAW | CS_VREDRAW;  // the edge follows the panel's size
    clase.lpfnWndProc = ProcedimientoPanel;
    clase.lpszClassName = kClasePanel;
    RegisterClassExW(&clase);
    return true;
  }();
  (void)registradas;
}

// The corner of a window of w x h centred in the work area; one larger than the work area
// keeps its title bar and left edge inside it (a form scaled for a high DPI on a small
// screen), never off the screen where nobody could reach them.
POINT Centrada(const RECT& trabajo, int w, int h) {
  // Example: a work area 1920 wide with w = 1000 gives left + 460; with w = 2000, (1920 - 2000) /
  // 2 = -40 is clamped to 0, so the window starts at the work area's left edge.
  return {trabajo.left + std::max<LONG>(0, (trabajo.right - trabajo.left - w) / 2),
          trabajo.top + std::max<LONG>(0, (trabajo.bottom - trabajo.top - h) / 2)};
}

}  // namespace

std::string TextoDe(HWND control) {
  // One extra wide char for the terminator GetWindowTextW writes; the resize keeps only the count
  // it copied, which is 0 on failure.
  std::wstring texto(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  texto.resize(static_cast<std::size_t>(
      GetWindowTextW(control, texto.data(), static_cast<int>(texto.size()))));
  return platform::Narrow(texto);
}

void EstablecerTexto(HWND control, std::string_view texto) {
  SetWindowTextW(control, platform::Wide(texto).c_str());
}

void CursorEspera() {
  espera = true;
  // SetCursor changes the cursor now; the flag makes WM_SETCURSOR keep it afterwards.
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

void CursorNormal() {
  espera = false;
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

bool EnEspera() {
  return espera;
}

void EstablecerVentanaPrincipal(HWND ventana) {
  ventana_principal = ventana;
}

void Despachar(MSG& msg, HWND dialogo) {
  // IsDialogMessageW gives Tab, the arrows, Enter and Esc their dialog meaning and consumes the
  // messages it handles, which then must not be translated or dispatched again; a destroyed or
  // null dialog falls back to plain dispatch.
  if (dialogo != nullptr && IsWindow(dialogo) && IsDialogMessageW(dialogo, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

int CajaDelSistema(HWND propietario, std::string_view texto, UINT tipo) {
  return MessageBoxW(propietario, platform::Wide(texto).c_str(),
                     platform::Wide(kTituloAplicacion).c_str(), tipo);
}

void ProcesarMensajes(HWND dialogo) {
  MSG msg;
  // Empties the queue without blocking, returning as soon as it is empty.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // A WM_QUIT removed here would be lost to the main loop; posting it again keeps it, and
      // returning stops the draining so the caller can end.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    Despachar(msg, dialogo);
  }
}

void EsperarTrabajo(HWND dialogo, const std::function<void()>& trabajo) {
  // Manual-reset and unsignalled: once set it stays signalled, so the wait below returns
  // WAIT_OBJECT_0 and the loop ends.
  const HANDLE terminado = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (terminado == nullptr) return trabajo();  // no event to wait on: the old way, silent
  // Closed after the step's thread has ended (objects go in the reverse order).
  const platform::OwnedHandle cerrar = platform::Own(terminado);
  // The callback given here is what signals the event the loop below waits on.
  TrabajoEnHilo hilo(trabajo, [terminado] { SetEvent(terminado); });
  std::optional<WPARAM> salida;
  // Woken by the step's end or by a message; every message waiting is handled each time.
  // MWMO_INPUTAVAILABLE: woken by messages already in the queue too, not only by new ones.
  while (MsgWaitForMultipleObjectsEx(1, &terminado, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
         WAIT_OBJECT_0 + 1) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // A quit is held back rather than acted on, so messages keep being served until the step
        // ends; if several arrive, the last one's code is kept.
        salida = msg.wParam;
        continue;
      }
      Despachar(msg, dialogo);
    }
  }
  if (salida) PostQuitMessage(static_cast<int>(*salida));
  hilo.Terminar();
}

Ventana::~Ventana() {
  // The window and its controls are destroyed before the fonts, brushes and icons they may still
  // be using are deleted.
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
  for (FuenteDef& f : fuentes_) DeleteObject(f.hfont);
  for (auto& [color, pincel] : pinceles_) DeleteObject(pincel);
  for (Imagen& i : imagenes_) DestroyIcon(i.icono);
}

void Ventana::CrearVentana(const std::string& titulo, DWORD estilo, DWORD estilo_extendido,
                           int ancho, int alto, HWND propietario) {
  RegistrarClases(&ProcedimientoVentana);
  // The system's DPI is a first guess, corrected below once the window's monitor is known.
  dpi_ = SystemDpi();
  cliente_ = {ancho, alto};
  // Escalar reads dpi_, which must therefore be set before this line.
  RECT rect{0, 0, Escalar(ancho), Escalar(alto)};
  // Turns the wanted client size into the outer size that the style's caption and frame need.
  AdjustWindowRectForDpi(rect, estilo, estilo_extendido, dpi_);
  RECT trabajo;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &trabajo, 0);
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  const POINT esquina = Centrada(trabajo, w, h);
  // A modal window is over the launcher's whole window, active or not (a notice the worker
  // raises while another program is in front).
  if (propietario == nullptr) propietario = GetActiveWindow();
  // IsWindow filters out both a null and an already destroyed main window, leaving the new window
  // unowned.
  if (propietario == nullptr && IsWindow(ventana_principal)) propietario = ventana_principal;
  // this travels as the creation parameter; ProcedimientoVentana stores it on WM_NCCREATE, so
  // hwnd_ is already set when this call returns.
  CreateWindowExW(estilo_extendido, kClaseVentana, platform::Wide(titulo).c_str(), estilo,
                  esquina.x, esquina.y, w, h, propietario, nullptr, Instancia(), this);
  // The monitor the window ended up on may not have the system's DPI.
  const UINT dpi = WindowDpi(hwnd_);
  // A WindowDpi of 0 keeps the system DPI; otherwise, for example 96 becoming 144, the size is
  // recomputed at 1.5 times and the window centred again.
  if (dpi != 0 && dpi != dpi_) {
    dpi_ = dpi;
    rect = {0, 0, Escalar(ancho), Escalar(alto)};
    AdjustWindowRectForDpi(rect, estilo, estilo_extendido, dpi_);
    const int w2 = rect.right - rect.left;
    const int h2 = rect.bottom - rect.top;
    const POINT otra = Centrada(trabajo, w2, h2);
    SetWindowPos(hwnd_, nullptr, otra.x, otra.y, w2, h2, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The window's object is handed over at creation and kept in the window's user data.
LRESULT CALLBACK Ventana::ProcedimientoVentana(HWND hwnd, UINT mensaje, WPARAM w, LPARAM l) {
  if (mensaje == WM_NCCREATE) {
    // The creation parameters arrive with WM_NCCREATE; a message before it finds null user data
    // and goes to DefWindowProcW.
    auto* creada = static_cast<Ventana*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    creada->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creada));
  }
  auto* ventana = reinterpret_cast<Ventana*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (ventana == nullptr) return DefWindowProcW(hwnd, mensaje, w, l);
  // WM_NCDESTROY is the window's last message; clearing both links stops later messages reaching
  // the object and tells the destructor and EjecutarModal that the window is already gone.
  if (mensaje == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    ventana->hwnd_ = nullptr;
    return DefWindowProcW(hwnd, mensaje, w, l);
  }
  return ventana->Procesar(mensaje, w, l);
}

int Ventana::Fuente(const wchar_t* cara, int altura, bool negrita) {
  // Callers get an index, not the handle, so controls keep naming the same entry when Redisponer
  // replaces the handles.
  fuentes_.push_back({cara, altura, negrita});
  fuentes_.back().hfont = CrearFuente(fuentes_.back());
  return static_cast<int>(fuentes_.size()) - 1;
}

HFONT Ventana::CrearFuente(const FuenteDef& f) const {
  // A negative height asks for that character height in pixels rather than cell height, scaled to
  // the current DPI.
  return CreateFontW(-Escalar(f.altura), 0, 0, 0, f.negrita ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                     FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, f.cara.c_str());
}

std::vector<HFONT> Ventana::CrearFuentes() {
  std::vector<HFONT> viejas;
  for (FuenteDef& f : fuentes_) {
    // The old handles are returned, not deleted, because controls use them until they are sent the
    // new ones.
    viejas.push_back(f.hfont);
    f.hfont = CrearFuente(f);
  }
  return viejas;
}

HWND Ventana::Control(const wchar_t* clase, std::string_view texto, DWORD estilo, int x, int y,
                      int ancho, int alto, int fuente, HWND padre, int id, DWORD estilo_extendido) {
  if (padre == nullptr) padre = hwnd_;
  HWND control = CreateWindowExW(
      estilo_extendido, clase, platform::Wide(texto).c_str(), estilo | WS_CHILD | WS_VISIBLE,
      Escalar(x), Escalar(y), Escalar(ancho), Escalar(alto), padre,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instancia(), nullptr);
  // The unscaled rectangle is kept so every rescale starts from the original numbers and rounding
  // never adds up.
  colocaciones_.push_back({control, {x, y, x + ancho, y + alto}, fuente});
  if (fuente >= 0) {
    // A fuente of -1 means no font; any other value must be an index returned by Fuente on this
    // window.
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fuentes_[fuente].hfont), FALSE);
  }
  return control;
}

HWND Ventana::Panel(int x, int y, int ancho, int alto, Borde borde, HWND padre) {
  // WS_EX_CONTROLPARENT lets dialog navigation step into the panel's own children.
  HWND panel = Control(kClasePanel, "", WS_CLIPSIBLINGS, x, y, ancho, alto, -1, padre, 0,
                       WS_EX_CONTROLPARENT);
  SetWindowLongPtrW(panel, GWLP_USERDATA, static_cast<LONG_PTR>(borde));
  return panel;
}

HWND Ventana::BotonConImagen(int icono, std::string_view caption, int x, int y, int fuente, int id,
                             HWND padre) {
  HWND boton =
      Control(WC_BUTTONW, caption, BS_PUSHBUTTON | BS_MULTILINE, x, y, 75, 25, fuente, padre, id);
  imagenes_.push_back({boton, icono, nullptr});
  CargarImagen(imagenes_.back());
  return boton;
}

void Ventana::CargarImagen(Imagen& imagen) {
  HICON vieja = imagen.icono;
  // 16 pixels scaled to the DPI: at 144 DPI this asks for a 24-pixel image.
  imagen.icono = static_cast<HICON>(LoadImageW(Instancia(), MAKEINTRESOURCEW(imagen.recurso),
                                               IMAGE_ICON, Escalar(16), Escalar(16), 0));
  SendMessageW(imagen.boton, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(imagen.icono));
  // The old icon is destroyed only after the button holds the new one.
  if (vieja != nullptr) DestroyIcon(vieja);
}

void Ventana::Colores(HWND control, COLORREF fondo, COLORREF texto) {
  // The colours take effect on the control's next WM_CTLCOLOR message, which the invalidation
  // brings about now.
  colores_[control] = {fondo, texto};
  InvalidateRect(control, nullptr, TRUE);
}

void Ventana::Redisponer() {
  const std::vector<HFONT> viejas = CrearFuentes();
  for (const Colocacion& c : colocaciones_) {
    // Rectangles are relative to each control's own parent, a panel or the window.
    SetWindowPos(c.control, nullptr, Escalar(c.rect.left), Escalar(c.rect.top),
                 Escalar(c.rect.right - c.rect.left), Escalar(c.rect.bottom - c.rect.top),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (c.fuente >= 0) {
      SendMessageW(c.control, WM_SETFONT, reinterpret_cast<WPARAM>(fuentes_[c.fuente].hfont), TRUE);
    }
  }
  for (Imagen& i : imagenes_) CargarImagen(i);
  // Deleted only after every control has been switched to the new fonts.
  for (HFONT vieja : viejas) DeleteObject(vieja);
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

HBRUSH Ventana::Pincel(COLORREF color) {
  // operator[] inserts a null handle for a new colour, so each colour's brush is made once and
  // kept until the destructor.
  HBRUSH& pincel = pinceles_[color];
  if (pincel == nullptr) pincel = CreateSolidBrush(color);
  return pincel;
}

LRESULT Ventana::Procesar(UINT mensaje, WPARAM w, LPARAM l) {
  switch (mensaje) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      auto* dc = reinterpret_cast<HDC>(w);
      const auto color = colores_.find(reinterpret_cast<HWND>(l));
      // A control never given Colores gets the windows' grey on black text.
      const COLORREF fondo = color != colores_.end() ? color->second.first : kFondoVentanas;
      SetBkColor(dc, fondo);
      SetTextColor(dc, color != colores_.end() ? color->second.second : RGB(0, 0, 0));
      return reinterpret_cast<LRESULT>(Pincel(fondo));
    }
    case WM_SETCURSOR:
      // Only over the client area, so the frame keeps the system's cursors.
      if (espera && LOWORD(l) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_DPICHANGED: {
      // The high word holds the new vertical DPI, and lParam points to the size and position the
      // system suggests.
      dpi_ = HIWORD(w);
      const RECT* sugerido = reinterpret_cast<const RECT*>(l);
      SetWindowPos(hwnd_, nullptr, sugerido->left, sugerido->top, sugerido->right - sugerido->left,
                   sugerido->bottom - sugerido->top, SWP_NOZORDER | SWP_NOACTIVATE);
      Redisponer();
      return 0;
    }
    case WM_ACTIVATE:
      // As a dialog does: the control that had the focus gets it back when the window is
      // active again (after a message over it, say).
      if (LOWORD(w) == WA_INACTIVE) {
        HWND foco = GetFocus();
        // Only a focus inside this window is remembered.
        if (foco != nullptr && IsChild(hwnd_, foco)) foco_ = foco;
      } else if (foco_ != nullptr && IsWindow(foco_) && IsChild(hwnd_, foco_)) {
        SetFocus(foco_);
        // Returning 0 keeps DefWindowProcW from moving the focus to the window itself.
        return 0;
      }
      break;
    case WM_CLOSE:
      // Ends a modal loop with kSinBoton; the window is destroyed by EjecutarModal, not here.
      Terminar(kSinBoton);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, mensaje, w, l);
}

int Ventana::EjecutarModal() {
  HWND propietario = GetWindow(hwnd_, GW_OWNER);
  // An owner already disabled, for example by an outer modal window, is left disabled afterwards.
  const bool deshabilitar = propietario != nullptr && IsWindowEnabled(propietario);
  if (deshabilitar) EnableWindow(propietario, FALSE);
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  // The control the window starts with, else its first tab stop, as a dialog does.
  HWND foco = foco_ != nullptr ? foco_ : GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  if (foco != nullptr && IsChild(hwnd_, foco)) SetFocus(foco);
  terminada_ = false;
  MSG msg;
  // hwnd_ becomes null on WM_NCDESTROY, so a window destroyed by any path also ends the loop.
  while (!terminada_ && hwnd_ != nullptr) {
    const BOOL hay = GetMessageW(&msg, nullptr, 0, 0);
    if (hay == 0) {
      // The application ends: so do the loops outside this one.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // -1 means GetMessageW failed; the loop is left instead of repeating the failure.
    if (hay == -1) break;
    Despachar(msg, hwnd_);
  }
  // The owner first enabled, so that it, not another program, becomes active.
  if (deshabilitar) EnableWindow(propietario, TRUE);
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
  // The value last given to Terminar.
  return resultado_;
}

void Ventana::Terminar(int resultado) {
  // Only flags the end; the loop sees it after the message being handled returns.
  resultado_ = resultado;
  terminada_ = true;
}

}  // namespace xamu::ui::win
