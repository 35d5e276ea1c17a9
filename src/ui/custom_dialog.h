#pragma once

#include <set>
#include <string>
#include <vector>

// The system's plain message box, in Spanish when the operating system's user language is
// Spanish and in English otherwise (not the launcher's Idioma).
namespace xamu::ui {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// In the order the buttons appear, left to right.
enum class TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
  mbClose
};
using TMsgDlgButtons = std::set<TMsgDlgBtn>;

// What the box shows, whichever toolkit draws it.
inline constexpr int kSinBoton = 2;  // the result of a box closed without a button

// The title of the type in the language, or null for mtCustom, which takes the
// application's title.
const char* TituloDialogo(TMsgDlgType DlgType, bool espanol);

struct BotonDialogo {
  TMsgDlgBtn boton;
  int resultado;        // 0: the button closes nothing (Help)
  const char* caption;  // an ampersand marks the access key, underlined and pressed with Alt
  bool predeterminado;  // taken by Enter
  bool cancelar;        // taken by Esc
};
// The buttons of the set, left to right, with their captions in the language.
std::vector<BotonDialogo> BotonesDialogo(const TMsgDlgButtons& Buttons, bool espanol);

struct TCustomDialog {
  // Shows the box modally on the user-interface thread and returns the result of the
  // button that closed it (mbOK 1, mbCancel 2, ... mbClose 8), or 2 when it was closed
  // without one.
  static int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons);
};

}  // namespace xamu::ui
