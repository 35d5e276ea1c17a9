/*
 * Supplies the language-dependent parts of a message box: its title by dialog type, and its
 * buttons, each with a result, a caption and whether Enter or Esc takes it. BotonesDialogo walks
 * the fixed button table and keeps only the buttons in the requested set, so they come back in
 * table order. The default and cancel buttons are chosen from which other buttons are present.
 */
#include "ui/custom_dialog.h"

namespace xamu::ui {
namespace {

struct Boton {
  TMsgDlgBtn boton;
  int resultado;
  const char* espanol;
  const char* ingles;
};

// Entry order is the order of the returned buttons, left to right.
constexpr Boton kBotones[] = {
    {TMsgDlgBtn::mbYes, 6, "&Si", "&Yes"},
    {TMsgDlgBtn::mbNo, 7, "&No", "&No"},
    {TMsgDlgBtn::mbOK, 1, "OK", "OK"},
    {TMsgDlgBtn::mbCancel, 2, "Cancelar", "Cancel"},
    {TMsgDlgBtn::mbAbort, 3, "&Abort", "&Abort"},
    {TMsgDlgBtn::mbRetry, 4, "&Reintentar", "&Retry"},
    {TMsgDlgBtn::mbIgnore, 5, "&Ignorar", "&Ignore"},
    {TMsgDlgBtn::mbAll, 12, "&TODO", "&ALL"},
    // The dialog's Spanish texts for these two never replace the English captions.
    {TMsgDlgBtn::mbNoToAll, 13, "N&o to All", "N&o to All"},
    {TMsgDlgBtn::mbYesToAll, 14, "Yes to &All", "Yes to &All"},
    {TMsgDlgBtn::mbHelp, 0, "&Ayuda", "&Help"},
    {TMsgDlgBtn::mbClose, 8, "&Close", "&Close"},
};

}  // namespace

const char* TituloDialogo(TMsgDlgType DlgType, bool espanol) {
  switch (DlgType) {
    case TMsgDlgType::mtWarning:
      return espanol ? "Advertencia" : "Warning";
    case TMsgDlgType::mtError:
      return espanol ? "Aviso" : "Notice";
    case TMsgDlgType::mtInformation:
      return espanol ? "Información" : "Information";
    case TMsgDlgType::mtConfirmation:
      return espanol ? "Confirmar" : "Confirm";
    case TMsgDlgType::mtCustom:
      break;
  }
  // mtCustom has no fixed title.
  return nullptr;
}

std::vector<BotonDialogo> BotonesDialogo(const TMsgDlgButtons& Buttons, bool espanol) {
  const auto con = [&](TMsgDlgBtn b) { return Buttons.contains(b); };
  std::vector<BotonDialogo> botones;
  for (const Boton& b : kBotones) {
    if (!con(b.boton)) continue;
    const auto es = [&](TMsgDlgBtn otro) { return b.boton == otro; };
    // Enter goes to OK, else to Yes, else to Retry; Esc goes to Cancel, else to No, else to OK.
    // With {Yes, No}, Yes takes Enter and No takes Esc; with {OK} alone, OK takes both.
    botones.push_back(
        {b.boton, b.resultado, espanol ? b.espanol : b.ingles,
         es(TMsgDlgBtn::mbOK) || (es(TMsgDlgBtn::mbYes) && !con(TMsgDlgBtn::mbOK)) ||
             (es(TMsgDlgBtn::mbRetry) && !con(TMsgDlgBtn::mbOK) && !con(TMsgDlgBtn::mbYes)),
         es(TMsgDlgBtn::mbCancel) || (es(TMsgDlgBtn::mbNo) && !con(TMsgDlgBtn::mbCancel)) ||
             (es(TMsgDlgBtn::mbOK) && !con(TMsgDlgBtn::mbCancel) && !con(TMsgDlgBtn::mbNo))});
  }
  return botones;
}

}  // namespace xamu::ui
