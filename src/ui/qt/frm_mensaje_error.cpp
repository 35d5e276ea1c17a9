/*
 * Builds and shows the notice dialog from a TMensajes text set and a DatosAviso. The constructor
 * lays out a red bold title, the white description from DescripcionAviso, and the e-mail and close
 * buttons. Correo passes the description and the notice's client and user data through the
 * replaceable AbrirEnlace hook. reject ends the whole application when SalirAlCerrar is set, and
 * MostrarAvisoEnVentana runs the dialog modally.
 */
#include "ui/qt/frm_mensaje_error.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "ui/desatendido.h"
#include "ui/dialogos.h"
#include "ui/qt/fuentes.h"
#include "ui/qt/imagenes.h"
#include "ui/qt/ventana.h"

namespace xamu::ui {
namespace {

constexpr const char* kCaption = "XAMU Web";

}  // namespace

std::function<void(const std::string&)>& TfrmMensajeError::AbrirEnlace() {
  // A function-local static: it is created on the first call and shared by every notice, so a
  // replacement assigned through the returned reference holds for all later calls.
  static std::function<void(const std::string&)> abrir = [](const std::string& enlace) {
    // A missing mail program only means nothing happens.
    QDesktopServices::openUrl(QUrl(QString::fromStdString(enlace), QUrl::TolerantMode));
  };
  return abrir;
}

TfrmMensajeError::TfrmMensajeError(const TMensajes& mensajes, const DatosAviso& aviso,
                                   QWidget* parent)
    : QDialog(parent), aviso_(aviso) {
  setWindowTitle(kCaption);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(381, 254);
  setFont(QFont(kFuenteVentanas, 8));
  PintarFondo(*this, kFondoVentanas);

  Panel2 = new QFrame(this);
  Panel2->setGeometry(12, 12, 357, 197);
  Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel2->setLineWidth(1);

  lblError = new QLabel(QString::fromStdString(mensajes.Aviso), Panel2);
  QFont negrita = font();
  negrita.setBold(true);
  lblError->setFont(negrita);
  QPalette rojo = lblError->palette();
  rojo.setColor(QPalette::WindowText, Qt::red);
  lblError->setPalette(rojo);
  lblError->move(10, 17);
  // adjustSize runs after the bold font is set, so the label's size fits the bolder text.
  lblError->adjustSize();

  lblDescripcion = new QLabel(QString::fromStdString(DescripcionAviso(mensajes, aviso)), Panel2);
  lblDescripcion->setGeometry(17, 49, 321, 121);
  lblDescripcion->setWordWrap(true);
  lblDescripcion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PintarFondo(*lblDescripcion, Qt::white);

  btnEmail = BotonConImagen(this, ImagenCorreo(), QString(), 213, 223);
  // The e-mail caption goes through CaptionConAjuste, while the close caption is passed straight
  // to BotonConImagen.
  CaptionConAjuste(*btnEmail, QString::fromStdString(mensajes.Correo));
  btnSalir =
      BotonConImagen(this, ImagenCerrar(), QString::fromStdString(mensajes.Cerrar), 294, 223);
  connect(btnEmail, &QPushButton::clicked, this, [this] { Correo(); });
  connect(btnSalir, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmMensajeError::Correo() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The link is built from the text the label shows, so it carries the same description the user
  // reads.
  AbrirEnlace()(EnlaceCorreoSoporte(lblDescripcion->text().toStdString(), aviso_.NombreCliente,
                                    aviso_.IDCliente, aviso_.IDUsuario));
  QApplication::restoreOverrideCursor();
}

// The close button, Esc and the title bar's close all come here.
void TfrmMensajeError::reject() {
  // QCoreApplication::exit only asks the event loop to end with code 0; the dialog is still
  // rejected right after.
  if (aviso_.SalirAlCerrar) QCoreApplication::exit(0);
  QDialog::reject();
}

void MostrarAvisoEnVentana(const TMensajes& mensajes, const DatosAviso& aviso) {
  // The notice's code labels the unattended check; for example, code 12 gives "notice 12".
  TerminarSiDesatendido("notice " + std::to_string(aviso.CodigoError),
                        DescripcionAviso(mensajes, aviso));
  TfrmMensajeError ventana(mensajes, aviso);
  ventana.exec();
}

}  // namespace xamu::ui
