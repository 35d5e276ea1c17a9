#pragma once

#include "platform/windows_api_win.h"
// After <windows.h>, which it needs.
#include <commctrl.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// What every Win32 window of the launcher is built from: a layout given at 96 DPI and scaled
// by the DPI of the window's monitor (again when the window moves to another), the windows'
// grey and the white boxes, the named fonts, image buttons, the mouse cursor, and a modal run
// over the owner. User-interface thread only.
namespace xamu::ui::win {

// The application's title, on the boxes that have no title of their own.
inline constexpr const char* kTituloAplicacion = "Xamu Launcher";

// The colour the windows are filled with.
inline constexpr COLORREF kFondoVentanas = RGB(0xE9, 0xE9, 0xE9);
inline constexpr COLORREF kBlanco = RGB(0xFF, 0xFF, 0xFF);

// The text of a control, as UTF-8.
std::string TextoDe(HWND control);
void EstablecerTexto(HWND control, std::string_view texto);

// The application's cursor as one state, hourglass or normal, shown over every window of ours.
void CursorEspera();
void CursorNormal();
bool EnEspera();

// The launcher's main window, the owner of a modal window made while no window of the
// launcher is active; null when there is none.
void EstablecerVentanaPrincipal(HWND ventana);

// Handles one message of the thread's queue: the keys of a dialog (Tab, the arrows, Enter,
// Esc, Alt and a letter) for `dialogo` and its controls when given, everything else as usual.
void Despachar(MSG& msg, HWND dialogo);
// The system's message box over `propietario`, titled with the application's title; its answer.
int CajaDelSistema(HWND propietario, std::string_view texto, UINT tipo);

// Lets the window messages waiting on this thread run, with `dialogo`'s keys as in Despachar.
void ProcesarMensajes(HWND dialogo = nullptr);
// Runs `trabajo` on a thread of its own and this thread's window messages (with `dialogo`'s keys
// as in Despachar) until it has ended, so that every window keeps painting and answering;
// raises what `trabajo` raised. A WM_QUIT that comes meanwhile is posted again afterwards.
void EsperarTrabajo(HWND dialogo, const std::function<void()>& trabajo);

class Ventana {
 public:
  Ventana() = default;
  virtual ~Ventana();
  Ventana(const Ventana&) = delete;
  Ventana& operator=(const Ventana&) = delete;

  HWND hwnd() const { return hwnd_; }
  // Runs the window modally, its owner disabled meanwhile, until Terminar or the end of the
  // application (which is passed on to the loop outside); destroys it and returns the result.
  int EjecutarModal();
  // Ends the modal run with the result.
  void Terminar(int resultado);
  void EstablecerResultado(int resultado) { resultado_ = resultado; }
  // The DPI the window is laid out for.
  UINT Dpi() const { return dpi_; }

 protected:
  // The window, its client area `ancho` x `alto` at 96 DPI, centred on the screen, owned by
  // the active window of the thread unless `propietario` is given.
  void CrearVentana(const std::string& titulo, DWORD estilo, DWORD estilo_extendido, int ancho,
                    int alto, HWND propietario);
  // A font of the face and character height in pixels at 96 DPI (Verdana 8 pt is 11 px).
  int Fuente(const wchar_t* cara, int altura, bool negrita = false);
  // A child control at left, top / width x height at 96 DPI in `padre` (the window itself
  // when null), with one of the window's fonts.
  HWND Control(const wchar_t* clase, std::string_view texto, DWORD estilo, int x, int y, int ancho,
               int alto, int fuente, HWND padre = nullptr, int id = 0, DWORD estilo_extendido = 0);
  // A panel: a plain area of the windows' grey that holds controls, with an edge of its own.
  enum class Borde { kNinguno, kRealzado, kHundido };
  HWND Panel(int x, int y, int ancho, int alto, Borde borde, HWND padre = nullptr);
  // A 75 x 25 button with its image on the left of its caption; not a tab stop.
  HWND BotonConImagen(int icono, std::string_view caption, int x, int y, int fuente, int id,
                      HWND padre = nullptr);
  // The control's background (and text) colour, for statics and buttons.
  void Colores(HWND control, COLORREF fondo, COLORREF texto = RGB(0, 0, 0));
  // The control that has the focus when the window is first shown.
  void FocoInicial(HWND control) { foco_ = control; }
  int Escalar(int valor) const { return MulDiv(valor, static_cast<int>(dpi_), 96); }

  // The window's own messages; what it does not handle goes to DefWindowProc.
  virtual LRESULT Procesar(UINT mensaje, WPARAM w, LPARAM l);

 private:
  struct Colocacion {
    HWND control;
    RECT rect;  // at 96 DPI, in its parent
    int fuente;
  };
  struct FuenteDef {
    std::wstring cara;
    int altura;
    bool negrita;
    HFONT hfont = nullptr;
  };
  struct Imagen {
    HWND boton;
    int recurso;
    HICON icono;
  };
  static LRESULT CALLBACK ProcedimientoVentana(HWND hwnd, UINT mensaje, WPARAM w, LPARAM l);
  HBRUSH Pincel(COLORREF color);
  HFONT CrearFuente(const FuenteDef& fuente) const;
  // Every font again at the window's DPI; returns the old ones, to be let go once the
  // controls hold the new.
  std::vector<HFONT> CrearFuentes();
  void CargarImagen(Imagen& imagen);
  void Redisponer();

  HWND hwnd_ = nullptr;
  UINT dpi_ = 96;
  SIZE cliente_{};  // at 96 DPI
  std::vector<Colocacion> colocaciones_;
  std::vector<FuenteDef> fuentes_;
  std::map<HWND, std::pair<COLORREF, COLORREF>> colores_;
  std::map<COLORREF, HBRUSH> pinceles_;
  std::vector<Imagen> imagenes_;
  HWND foco_ = nullptr;  // the control to give the focus back to
  bool terminada_ = false;
  int resultado_ = 0;
};

}  // namespace xamu::ui::win
