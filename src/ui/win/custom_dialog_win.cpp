/*
 * Shows a modal message box that the launcher draws itself on Win32. The text and button captions
 * are measured first, the window is sized from those measures, and then the icon, the text and a
 * centred row of equal-width buttons are placed. Dialogo records which button is the default and
 * which one Esc presses, answers the default-button query, and turns each click into the box's
 * result. A Help button is clicked without closing anything. MessageDlg calls
 * TerminarSiDesatendido before any window is made.
 */
#include "ui/win/ventana_win.h"

#include "ui/custom_dialog.h"

#include <algorithm>

#include "platform/wide_text_win.h"
#include "ui/desatendido.h"
#include "ui/idioma_sistema.h"
#include "ui/win/dpi_win.h"

namespace xamu::ui {
namespace {

constexpr int kIdAyuda = IDHELP;  // Help closes nothing and has no result of its own
constexpr int kMargen = 12;
constexpr int kIcono = 32;
constexpr int kAltoBoton = 25;
constexpr int kEntreBotones = 6;

// mtCustom gets no icon, which also moves the text to the left margin in Dialogo.
const wchar_t* IconoDe(TMsgDlgType tipo) {
  switch (tipo) {
    case TMsgDlgType::mtWarning:
      return IDI_WARNING;
    case TMsgDlgType::mtError:
      return IDI_ERROR;
    case TMsgDlgType::mtInformation:
      return IDI_INFORMATION;
    case TMsgDlgType::mtConfirmation:
      return IDI_QUESTION;
    case TMsgDlgType::mtCustom:
      break;
  }
  return nullptr;
}

// The box's text and buttons measured in the font it shows them in, at 96 DPI.
struct Medidas {
  SIZE texto;
  int boton;  // every button's width, the widest caption's
};

// Measured in the font at the system's DPI, as it will be drawn, and given back at 96 DPI
// rounded up, so that the scaled box holds the text whole.
Medidas Medir(const std::wstring& texto, const std::vector<BotonDialogo>& botones) {
  const int dpi = static_cast<int>(win::SystemDpi());
  // Converts a length at the system DPI back to 96 DPI, rounding up: at 144 DPI, 100 pixels give
  // (9600 + 143) / 144 = 67.
  const auto a96 = [dpi](LONG pixels) { return (static_cast<int>(pixels) * 96 + dpi - 1) / dpi; };
  HDC dc = GetDC(nullptr);
  // A negative height asks for the character height, here 11 pixels at 96 DPI scaled to the
  // screen, 22 at 192 DPI.
  HFONT fuente = CreateFontW(-MulDiv(11, dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Verdana");
  HGDIOBJ antes = SelectObject(dc, fuente);
  // At most half the screen wide; a short text keeps its own width.
  RECT caja{0, 0, GetSystemMetrics(SM_CXSCREEN) / 2, 0};
  // With DT_CALCRECT nothing is drawn: the given width limits the word breaks, and right and
  // bottom are set to the size the text needs.
  DrawTextW(dc, texto.c_str(), -1, &caja, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  // The text's size gets 2 and 1 pixels more; buttons start at 75 wide, and each caption may widen
  // all of them to its own width plus 16.
  Medidas m{{a96(caja.right) + 2, a96(caja.bottom) + 1}, 75};
  for (const BotonDialogo& b : botones) {
    RECT r{};
    DrawTextW(dc, platform::Wide(b.caption).c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
    m.boton = std::max(m.boton, a96(r.right) + 16);
  }
  // The old font is selected back before the new one is deleted, since a font still selected into
  // a DC must not be deleted.
  SelectObject(dc, antes);
  DeleteObject(fuente);
  ReleaseDC(nullptr, dc);
  return m;
}

class Dialogo : public win::Ventana {
 public:
  Dialogo(const std::string& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons) {
    const bool espanol = SistemaEnEspanol();
    const char* titulo = TituloDialogo(DlgType, espanol);
    botones_ = BotonesDialogo(Buttons, espanol);
    const std::wstring texto = platform::Wide(Msg);
    const Medidas m = Medir(texto, botones_);
    const wchar_t* icono = IconoDe(DlgType);
    // The text starts at 12 without an icon, and at 12 + 32 + 12 = 56 with one.
    const int x_texto = kMargen + (icono != nullptr ? kIcono + kMargen : 0);
    const int alto_arriba = std::max(static_cast<int>(m.texto.cy), icono != nullptr ? kIcono : 0);
    const int n = static_cast<int>(botones_.size());
    // With three 75-wide buttons the row is 3 * 75 + 2 * 6 = 237; max(0, n - 1) keeps an empty
    // list from giving negative spacing.
    const int fila = n * m.boton + std::max(0, n - 1) * kEntreBotones;
    const int ancho = std::max(x_texto + static_cast<int>(m.texto.cx), fila) + kMargen;
    const int y_botones = kMargen + alto_arriba + 16;
    // The second max puts a margin on both sides of the button row. For example, 200 pixels of
    // text beside an icon give 56 + 200 + 12 = 268 against 237 + 24 = 261, so the box is 268 wide.
    CrearVentana(titulo != nullptr ? titulo : win::kTituloAplicacion,
                 WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME,
                 std::max(ancho, fila + 2 * kMargen), y_botones + kAltoBoton + kMargen, nullptr);
    const int verdana = Fuente(L"Verdana", 11);
    if (icono != nullptr) {
      HWND imagen = Control(WC_STATICW, "", SS_ICON, kMargen, kMargen, kIcono, kIcono, -1);
      SendMessageW(imagen, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, icono)), 0);
    }
    Control(WC_STATICW, Msg, SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, x_texto, kMargen, m.texto.cx,
            m.texto.cy, verdana);
    // Centres the row: (268 - 237) / 2 = 15 in the example above.
    int x = (std::max(ancho, fila + 2 * kMargen) - fila) / 2;
    for (const BotonDialogo& b : botones_) {
      // A button whose result is 0 gets kIdAyuda as its control id; Procesar ignores clicks on
      // that id.
      const int id = b.resultado != 0 ? b.resultado : kIdAyuda;
      HWND boton = Control(WC_BUTTONW, b.caption,
                           WS_TABSTOP | (b.predeterminado ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), x,
                           y_botones, m.boton, kAltoBoton, verdana, nullptr, id);
      if (b.predeterminado) {
        predeterminado_ = id;
        // If several buttons are marked default, the last one wins both the id and the initial
        // focus.
        FocoInicial(boton);
      }
      if (b.cancelar) cancelar_ = id;
      x += m.boton + kEntreBotones;
    }
  }

 protected:
  LRESULT Procesar(UINT mensaje, WPARAM w, LPARAM l) override {
    // Answers the query for the default button only once one exists, with DC_HASDEFID in the high
    // word.
    if (mensaje == DM_GETDEFID && predeterminado_ != 0) {
      return MAKELRESULT(predeterminado_, DC_HASDEFID);
    }
    if (mensaje == WM_COMMAND && HIWORD(w) == BN_CLICKED) {
      const int id = LOWORD(w);
      // Esc arrives as the id of Cancel, which presses the box's cancel button when Cancel
      // itself is not shown.
      if (id == IDCANCEL && l == 0) {
        // A click on a shown Cancel button carries its own handle in l, so it skips this branch
        // and ends the box with IDCANCEL below; without a cancel button, Esc does nothing.
        if (cancelar_ != 0) Terminar(cancelar_);
        return 0;
      }
      // Every other button passes its own id to Terminar as the box's result.
      if (id != kIdAyuda) Terminar(id);
      return 0;
    }
    return Ventana::Procesar(mensaje, w, l);
  }

 private:
  std::vector<BotonDialogo> botones_;
  int predeterminado_ = 0;
  int cancelar_ = 0;
};

}  // namespace

int TCustomDialog::MessageDlg(const std::string& Msg, TMsgDlgType DlgType,
                              const TMsgDlgButtons& Buttons) {
  // Called before the box is built, so an unattended run never creates its window.
  TerminarSiDesatendido("message", Msg);
  Dialogo dialogo(Msg, DlgType, Buttons);
  return dialogo.EjecutarModal();
}

}  // namespace xamu::ui
