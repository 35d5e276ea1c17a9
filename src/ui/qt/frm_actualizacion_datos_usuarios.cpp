/*
 * Builds the fixed-size user data form, fills it from the stored user record and sends the edited
 * fields back. The constructor places every widget at absolute coordinates and then calls Crear,
 * which sets the captions from TextosDelSistema, reads the record and copies it into the edits
 * through Campos. Campos' order must match the record's Campos array and CampoUsuario. A failed
 * read only sets falla_carga_, and paintEvent turns that into a queued close with
 * kResultadoCancelar. btnAceptarClick checks required fields, sends the update and closes with
 * kResultadoOk, btnSalirClick asks before closing, and enviando_ makes both ignore clicks while a
 * send is under way.
 */
#include "ui/qt/frm_actualizacion_datos_usuarios.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>

#include "platform/local_time.h"
#include "ui/custom_dialog.h"
#include "ui/desatendido.h"
#include "ui/dialogos.h"
#include "ui/qt/cursor.h"
#include "ui/qt/edicion_filtrada.h"
#include "ui/qt/fuentes.h"
#include "ui/qt/imagenes.h"
#include "ui/qt/ventana.h"

namespace xamu::ui {
namespace {

// Only places the label; its size comes from adjustSize once Crear has given it its text.
QLabel* Etiqueta(QWidget* parent, int left, int top) {
  auto* label = new QLabel(parent);
  label->move(left, top);
  return label;
}

// Takes an edit that is already created, plain or filtered, so one helper sets up both kinds;
// every edit is 21 pixels high and max_length caps what can be typed or pasted.
QLineEdit* Edicion(QLineEdit* edit, int left, int top, int width, int max_length,
                   bool right_aligned) {
  edit->setGeometry(left, top, width, 21);
  edit->setMaxLength(max_length);
  if (right_aligned) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return edit;
}

// Converts the record's floating-point date to its local calendar date, dropping the time of day.
QDate FechaDe(double fecha) {
  const platform::LocalDateTime local = platform::FloatDateToLocal(fecha);
  return QDate(local.year, local.month, local.day);
}

}  // namespace

TfrmActualizacionDatosUsuarios::TfrmActualizacionDatosUsuarios(EntornoDatosUsuario entorno,
                                                               QWidget* parent)
    : QDialog(parent), entorno_(std::move(entorno)) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(714, 322);
  setFont(QFont(kFuenteVentanas, 8));
  PintarFondo(*this, kFondoVentanas);

  lblNombreEmpresa = Etiqueta(this, 8, 31);
  lblEmpresa = Etiqueta(this, 130, 32);
  lblNombreUsuario = Etiqueta(this, 8, 87);
  // The last two arguments give the maximum length and alignment: 80 characters for the name here,
  // 120 for the address and 60 for the e-mail further down, all left aligned.
  edtNombreUsuario = Edicion(new QLineEdit(this), 128, 84, 577, 80, false);
  lblDireccion = Etiqueta(this, 8, 131);
  edtDireccionUsuario = Edicion(new QLineEdit(this), 128, 128, 577, 120, false);
  lblTelefonos = Etiqueta(this, 8, 171);
  lblCodigoPais = Etiqueta(this, 128, 169);
  // Country and area codes take up to 4 characters through the digit filter, and the telephones
  // and fax take up to 10 through the telephone filter, all right aligned.
  edtCodigoPaisUsuario = Edicion(new EdicionFiltrada(kDigitos, this), 216, 168, 49, 4, true);
  lblCodigoArea = Etiqueta(this, 275, 170);
  edtCodigoAreaUsuario = Edicion(new EdicionFiltrada(kDigitos, this), 392, 168, 49, 4, true);
  edtTelefono1Usuario = Edicion(new EdicionFiltrada(kTelefono, this), 456, 168, 121, 10, true);
  edtTelefono2Usuario = Edicion(new EdicionFiltrada(kTelefono, this), 584, 168, 121, 10, true);
  lblFax = Etiqueta(this, 8, 211);
  edtFaxUsuario = Edicion(new EdicionFiltrada(kTelefono, this), 128, 208, 121, 10, true);
  lblFechaRegistro = Etiqueta(this, 490, 211);
  // The registration date is not one of Campos, so btnAceptarClick never reads it back into the
  // texts it sends.
  dtpFechaRegistroUsuario = new QDateEdit(this);
  dtpFechaRegistroUsuario->setGeometry(600, 208, 105, 21);
  dtpFechaRegistroUsuario->setEnabled(false);  // display only
  dtpFechaRegistroUsuario->setCalendarPopup(true);
  dtpFechaRegistroUsuario->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Uses the system locale's short date format.
  dtpFechaRegistroUsuario->setDisplayFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
  // The picker's thin border of its own, around the platform's frame.
  dtpFechaRegistroUsuario->setStyleSheet("QDateEdit { border: 1px solid #646464; }");
  lblEmail = Etiqueta(this, 8, 251);
  edtEmailUsuario = Edicion(new QLineEdit(this), 128, 248, 577, 60, false);
  btnAceptar = BotonConImagen(this, ImagenAceptar(), QString(), 551, 288);
  btnSalir = BotonConImagen(this, ImagenCerrar(), QString(), 632, 288);
  connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
  connect(btnSalir, &QPushButton::clicked, this, [this] { btnSalirClick(); });

  // Nine widgets give eight setTabOrder calls, each chaining one widget to the next; the disabled
  // date picker sits in the chain but takes no focus.
  QWidget* orden[] = {edtNombreUsuario,     edtDireccionUsuario,     edtCodigoPaisUsuario,
                      edtCodigoAreaUsuario, edtTelefono1Usuario,     edtTelefono2Usuario,
                      edtFaxUsuario,        dtpFechaRegistroUsuario, edtEmailUsuario};
  for (std::size_t i = 1; i < std::size(orden); ++i) setTabOrder(orden[i - 1], orden[i]);

  // Crear runs last, once every widget exists, because it writes to all of them.
  Crear();
}

// The wait cursor set here is restored by CursorNormal right after the read, before either path
// shows anything.
void TfrmActualizacionDatosUsuarios::Crear() {
  CursorEspera();
  const TextosDatosUsuario& t = TextosDelSistema();
  setWindowTitle(QString::fromUtf8(t.caption));
  // Each pair puts one caption on its label; adjustSize then fits the label to the new text, since
  // Etiqueta gave it no size.
  const std::pair<QLabel*, const char*> captions[] = {{lblNombreEmpresa, t.lblNombreEmpresa},
                                                      {lblNombreUsuario, t.lblNombreUsuario},
                                                      {lblDireccion, t.lblDireccion},
                                                      {lblTelefonos, t.lblTelefonos},
                                                      {lblCodigoPais, t.lblCodigoPais},
                                                      {lblCodigoArea, t.lblCodigoArea},
                                                      {lblFax, t.lblFax},
                                                      {lblFechaRegistro, t.lblFechaRegistro},
                                                      {lblEmail, t.lblEmail}};
  for (const auto& [label, caption] : captions) {
    label->setText(QString::fromUtf8(caption));
    label->adjustSize();
  }
  // Each field is named by its caption for screen readers; the second telephone has none.
  const std::pair<QLabel*, QWidget*> buddies[] = {
      {lblNombreUsuario, edtNombreUsuario},        {lblDireccion, edtDireccionUsuario},
      {lblTelefonos, edtTelefono1Usuario},         {lblCodigoPais, edtCodigoPaisUsuario},
      {lblCodigoArea, edtCodigoAreaUsuario},       {lblFax, edtFaxUsuario},
      {lblFechaRegistro, dtpFechaRegistroUsuario}, {lblEmail, edtEmailUsuario}};
  for (const auto& [label, field] : buddies) field->setAccessibleName(label->text());
  // The caption with " 2" appended keeps the second telephone's name distinct from the first,
  // which carries the caption alone.
  edtTelefono2Usuario->setAccessibleName(lblTelefonos->text() + " 2");
  // Sized to its text on one line like the other captions (a word-wrapped label would pick a
  // width of its own); the wrap still breaks a caption at its line breaks.
  lblFechaRegistro->setWordWrap(false);
  lblFechaRegistro->adjustSize();
  lblFechaRegistro->setWordWrap(true);
  btnAceptar->setText(QString::fromUtf8(t.btnAceptar));
  btnSalir->setText(QString::fromUtf8(t.btnSalir));

  // Reset before each read, so only the latest read decides whether paintEvent closes the form.
  falla_carga_ = false;
  const std::optional<UserRecord> record = ReadUserRecord(entorno_.ArregloDatosUsuario);
  CursorNormal();
  if (!record) {
    // Only the flag is set here while the form is still being built; the close itself waits until
    // exec has shown the form and paintEvent runs.
    falla_carga_ = true;
    TCustomDialog::MessageDlg(t.falla_carga, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return;
  }
  lblEmpresa->setText(QString::fromStdU16String(record->Empresa));
  lblEmpresa->adjustSize();
  // Campos()[i] pairs with record->Campos[i]; if the two orders drifted apart, each edit would
  // show another field's text.
  const auto campos = Campos();
  for (std::size_t i = 0; i < campos.size(); ++i) {
    campos[i]->setText(QString::fromStdU16String(record->Campos[i]));
  }
  dtpFechaRegistroUsuario->setDate(FechaDe(record->FechaRegistro));
}

std::array<QLineEdit*, 8> TfrmActualizacionDatosUsuarios::Campos() const {
  return {edtNombreUsuario,    edtDireccionUsuario, edtCodigoPaisUsuario, edtCodigoAreaUsuario,
          edtTelefono1Usuario, edtTelefono2Usuario, edtFaxUsuario,        edtEmailUsuario};
}

// Each paint while falla_carga_ is set queues a close with kResultadoCancelar.
void TfrmActualizacionDatosUsuarios::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // Closing from inside a paint is not allowed; the close comes right after it.
  if (falla_carga_) {
    QMetaObject::invokeMethod(
        this, [this] { done(kResultadoCancelar); }, Qt::QueuedConnection);
  }
}

void TfrmActualizacionDatosUsuarios::btnAceptarClick() {
  // While the update is sent the form keeps answering: a click then changes nothing.
  if (enviando_) return;
  CursorEspera();
  const auto campos = Campos();
  std::array<std::u16string, 8> textos;
  // The texts are copied in Campos order, so the index CampoRequeridoVacio returns picks the edit
  // that receives focus.
  for (std::size_t i = 0; i < textos.size(); ++i) textos[i] = campos[i]->text().toStdU16String();
  if (const std::optional<CampoUsuario> vacio = CampoRequeridoVacio(textos)) {
    campos[*vacio]->setFocus();
    // CursorNormal comes before the modal message, which would otherwise show under the wait
    // cursor.
    CursorNormal();
    TCustomDialog::MessageDlg(entorno_.Mensajes.InformacionRequerida, TMsgDlgType::mtError,
                              {TMsgDlgBtn::mbOK});
    return;
  }
  {
    // The braces limit envio to the send call, so it has ended before done runs; if
    // EnviarActualizacion throws, done is not reached and the form stays open.
    const EnvioEnCurso envio(enviando_);
    EnviarActualizacion(entorno_, textos);
  }
  // This value reaches the caller as the return value of exec in MostrarDatosUsuario.
  done(kResultadoOk);
  CursorNormal();
}

void TfrmActualizacionDatosUsuarios::btnSalirClick() {
  if (enviando_) return;
  // The result is kResultadoCerrar while the question is open; either answer then ends the form,
  // Yes with kResultadoCancelar and any other answer with kResultadoCerrar.
  setResult(kResultadoCerrar);
  const QMessageBox::StandardButton respuesta = QMessageBox::question(
      this, QApplication::applicationDisplayName(),
      QString::fromUtf8(TextosDelSistema().pregunta_salir), QMessageBox::Yes | QMessageBox::No);
  done(respuesta == QMessageBox::Yes ? kResultadoCancelar : kResultadoCerrar);
}

}  // namespace xamu::ui

namespace xamu::ui {

// Returns exec's result: kResultadoOk after a send, kResultadoCancelar after a failed load or a
// confirmed exit, and kResultadoCerrar after a declined exit.
int MostrarDatosUsuario(EntornoDatosUsuario entorno) {
  TerminarSiDesatendido("user data form", "the user's record is to be checked");
  TfrmActualizacionDatosUsuarios form(std::move(entorno));
  return form.exec();
}

}  // namespace xamu::ui
