/*
 * Builds and runs the Qt message dialog: an optional icon beside the wrapped text, then a centred
 * row of equal-width buttons, returning the result of the button pressed. An unattended run ends
 * before any widget is made. Title and captions come from the shared dialog tables for the
 * system's language, and Escape and closing go through the Dialogo subclass.
 */
#include "ui/custom_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/desatendido.h"
#include "ui/idioma_sistema.h"
#include "ui/qt/fuentes.h"

namespace xamu::ui {
namespace {

QStyle::StandardPixmap IconoDe(TMsgDlgType tipo) {
  switch (tipo) {
    case TMsgDlgType::mtWarning:
      return QStyle::SP_MessageBoxWarning;
    case TMsgDlgType::mtError:
      return QStyle::SP_MessageBoxCritical;
    case TMsgDlgType::mtInformation:
      return QStyle::SP_MessageBoxInformation;
    case TMsgDlgType::mtConfirmation:
      return QStyle::SP_MessageBoxQuestion;
    case TMsgDlgType::mtCustom:
      break;
  }
  // mtCustom, and any value outside the listed cases, falls back to the information icon.
  return QStyle::SP_MessageBoxInformation;
}

// Esc presses the cancel button; closing the window otherwise gives 2.
class Dialogo : public QDialog {
 public:
  QPushButton* cancelar = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      // Escape with no cancel button is swallowed rather than closing the window.
      if (cancelar != nullptr) cancelar->click();
      return;
    }
    QDialog::keyPressEvent(event);
  }
  // Closing through the title bar or any other reject path returns kSinBoton instead of QDialog's
  // Rejected.
  void reject() override { done(kSinBoton); }
};

}  // namespace

int TCustomDialog::MessageDlg(const std::string& Msg, TMsgDlgType DlgType,
                              const TMsgDlgButtons& Buttons) {
  TerminarSiDesatendido("message", Msg);
  const bool espanol = SistemaEnEspanol();
  const char* titulo = TituloDialogo(DlgType, espanol);

  Dialogo dialogo;
  dialogo.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint);
  dialogo.setFont(QFont(kFuenteVentanas, 8));
  // A null title also means no icon, and the window takes the application's display name.
  dialogo.setWindowTitle(titulo == nullptr ? QApplication::applicationDisplayName()
                                           : QString::fromUtf8(titulo));

  auto* arriba = new QHBoxLayout;
  if (titulo != nullptr) {
    auto* icono = new QLabel;
    const int lado = dialogo.style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    icono->setPixmap(dialogo.style()->standardIcon(IconoDe(DlgType)).pixmap(lado, lado));
    icono->setAlignment(Qt::AlignTop);
    icono->setObjectName("icono");
    icono->setAccessibleName(dialogo.windowTitle());
    arriba->addWidget(icono, 0, Qt::AlignTop);
  }
  auto* texto = new QLabel(QString::fromStdString(Msg));
  texto->setObjectName("texto");
  texto->setWordWrap(true);
  texto->setTextFormat(Qt::PlainText);
  // At most half the screen wide; a short text keeps its own width.
  const QScreen* pantalla = QGuiApplication::primaryScreen();
  const int media = pantalla != nullptr ? pantalla->availableGeometry().width() / 2 : 640;
  // For example a 1920-pixel-wide area gives 960; a text measuring 300 in it gets a fixed width of
  // 302, a longer one stops at 960 and wraps.
  const int natural = texto->fontMetrics()
                          .boundingRect(QRect(0, 0, media, 100000), Qt::TextWordWrap, texto->text())
                          .width();
  texto->setFixedWidth(std::min(media, natural + 2));
  arriba->addWidget(texto, 1);

  auto* fila = new QHBoxLayout;
  fila->addStretch();
  std::vector<QPushButton*> botones;
  QPushButton* predeterminado = nullptr;
  for (const BotonDialogo& b : BotonesDialogo(Buttons, espanol)) {
    auto* boton = new QPushButton(QString::fromUtf8(b.caption));
    // Auto-default is off so that only the button marked predeterminado answers Enter, not
    // whichever has focus.
    boton->setAutoDefault(false);
    // A button whose result is 0 closes nothing when clicked.
    if (b.resultado != 0) {
      QObject::connect(boton, &QPushButton::clicked, &dialogo,
                       [&dialogo, r = b.resultado] { dialogo.done(r); });
    }
    fila->addWidget(boton);
    botones.push_back(boton);
    if (b.predeterminado) predeterminado = boton;
    if (b.cancelar) dialogo.cancelar = boton;
  }
  fila->addStretch();
  // Equal widths, the widest caption's.
  int ancho = 75;
  for (QPushButton* b : botones) ancho = std::max(ancho, b->sizeHint().width());
  for (QPushButton* b : botones) b->setFixedWidth(ancho);
  if (predeterminado != nullptr) {
    predeterminado->setDefault(true);
    predeterminado->setFocus();
  }

  auto* todo = new QVBoxLayout(&dialogo);
  todo->addLayout(arriba);
  todo->addSpacing(8);
  todo->addLayout(fila);
  // The window takes the layout's size and cannot be resized; the widgets become the dialog's
  // children and go with it on return.
  todo->setSizeConstraint(QLayout::SetFixedSize);
  return dialogo.exec();
}

}  // namespace xamu::ui
