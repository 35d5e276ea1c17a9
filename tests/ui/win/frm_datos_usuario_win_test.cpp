// The user data form in Win32, driven by its messages: what it shows, what its edits take,
// what it sends and how it closes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "encoding/compresion.h"
#include "encoding/reader.h"
#include "platform/wide_text_win.h"
#include "support/recording_ui.h"
#include "ui/dialogos.h"
#include "ui/idioma_sistema.h"
#include "ui/registro_usuario_fixture.h"
#include "ui/win/conduccion_win.h"
#include "ui/win/frm_actualizacion_datos_usuarios_win.h"

namespace xamu::ui {
namespace {

using testing::CapturaDesdeConductor;
using testing::ConVentana;
using testing::EsperarVentana;
using testing::FakeAutenticacion;
using testing::Pulsar;
using testing::Record;
using testing::Texto;

class DatosUsuarioWin : public ::testing::Test {
 protected:
  // The catalogue is loaded with Idioma 1, which is why message texts are Spanish whatever the
  // system's language is.
  void SetUp() override { CargarMensajes(mensajes_, 1); }

  EntornoDatosUsuario Entorno() {
    // Every test builds its form from this environment. The session's IDCliente and IDUsuario are
    // what the form writes first in what it sends.
    return {.ArregloDatosUsuario = record_,
            .Mensajes = mensajes_,
            .Sesion = {.IDCliente = 17, .IDUsuario = -3, .NombreCliente = "Grupo Altiplano"},
            .CrearClienteAutenticacion =
                [this] {
                  // A client is created only when the form sends, so clientes_ == 0 means nothing
                  // was sent. The FakeAutenticacion answers with codigo_ and 5, which come back as
                  // a notice's CodigoError and Status, and it leaves the bytes sent in sent_.
                  ++clientes_;
                  return std::make_unique<FakeAutenticacion>(codigo_, 5, false, sent_);
                },
            .ui = ui_};
  }

  // Runs the form while `conducir` drives it; the form's result.
  int Ejecutar(const std::function<void(TfrmActualizacionDatosUsuarios&)>& conducir) {
    // The form lives outside both callables. It is built and run modally inside the first one, and
    // the second reaches it through this pointer.
    std::unique_ptr<TfrmActualizacionDatosUsuarios> form;
    return ConVentana(
        [&] {
          form = std::make_unique<TfrmActualizacionDatosUsuarios>(Entorno());
          return form->EjecutarModal();
        },
        [&](HWND) { conducir(*form); });
  }

  // The record the form loads. A test may replace it before Ejecutar builds the form from Entorno,
  // as the unreadable-record test does.
  TipoArregloByte record_ = Record(testing::kNine);
  TMensajes mensajes_;
  testing::RecordingUi ui_;
  TipoArregloByte sent_;
  int clientes_ = 0;
  // Code 0 from the service means the data was stored and nothing is said.
  std::int16_t codigo_ = 0;
};

TEST_F(DatosUsuarioWin, ShowsTheRecordTrimmedInTheSystemsLanguage) {
  // Captions follow the system's language, while the field texts come from the record whatever the
  // language.
  const bool espanol = SistemaEnEspanol();
  const int resultado = Ejecutar([&](TfrmActualizacionDatosUsuarios& f) {
    EXPECT_EQ(Texto(f.hwnd()), espanol ? "Datos usuario" : "User information");
    EXPECT_EQ(Texto(f.lblDireccion), espanol ? "Dirección" : "Address");
    EXPECT_EQ(Texto(f.btnSalir), espanol ? "Salir" : "Exit");
    EXPECT_EQ(Texto(f.lblEmpresa), "Grupo Financiero Altiplano");
    EXPECT_EQ(Texto(f.edtNombreUsuario), "María García López");
    EXPECT_EQ(Texto(f.edtDireccionUsuario), "Av. Reforma 222");
    EXPECT_EQ(Texto(f.edtCodigoAreaUsuario), "55");
    EXPECT_EQ(Texto(f.edtFaxUsuario), "");
    EXPECT_EQ(Texto(f.edtEmailUsuario), "maria@altiplano.mx");
    // The sign-up date, 43538.25: 14 March 2019, shown but not to be changed.
    SYSTEMTIME fecha{};
    // DTM_GETSYSTEMTIME answers GDT_VALID only when the picker holds a date.
    EXPECT_EQ(SendMessageW(f.dtpFechaRegistroUsuario, DTM_GETSYSTEMTIME, 0,
                           reinterpret_cast<LPARAM>(&fecha)),
              GDT_VALID);
    EXPECT_EQ(fecha.wYear, 2019);
    EXPECT_EQ(fecha.wMonth, 3);
    EXPECT_EQ(fecha.wDay, 14);
    EXPECT_FALSE(IsWindowEnabled(f.dtpFechaRegistroUsuario));
    GUITHREADINFO hilo{};
    hilo.cbSize = sizeof hilo;
    // GetGUIThreadInfo reports the focus of the form's thread even though this code runs on the
    // driving thread.
    GetGUIThreadInfo(GetWindowThreadProcessId(f.hwnd(), nullptr), &hilo);
    EXPECT_EQ(hilo.hwndFocus, f.edtNombreUsuario) << "the form starts in its first field";
    EXPECT_TRUE(GetWindowLongW(f.dtpFechaRegistroUsuario, GWL_STYLE) & WS_BORDER);
    RECT cliente;
    GetClientRect(f.hwnd(), &cliente);
    // The client size is 714 x 322 at 96 DPI. At 144 DPI that is MulDiv(714, 144, 96) = 1071 by
    // 483.
    EXPECT_EQ(cliente.right, MulDiv(714, static_cast<int>(f.Dpi()), 96));
    EXPECT_EQ(cliente.bottom, MulDiv(322, static_cast<int>(f.Dpi()), 96));
    CapturaDesdeConductor(f.hwnd(), std::string("user-data-") + (espanol ? "es" : "en"));
    // Esc, Enter and a close request leave it open: it is left by its buttons.
    testing::Tecla(f.hwnd(), VK_ESCAPE);
    testing::Tecla(f.hwnd(), VK_RETURN);
    PostMessageW(f.hwnd(), WM_CLOSE, 0, 0);
    // The pause gives the keys and the posted close time to be handled before the form is checked
    // as still shown.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(IsWindowVisible(f.hwnd()));
    Pulsar(f.btnSalir);
    // "#32770" is the class of a standard dialog box, here the Exit question.
    HWND pregunta = EsperarVentana(GetWindowThreadProcessId(f.hwnd(), nullptr), L"#32770");
    ASSERT_NE(pregunta, nullptr);
    // Posting IDNO as a command answers the question without a click.
    PostMessageW(pregunta, WM_COMMAND, IDNO, 0);
  });
  // Answering No still ends the modal run, with kResultadoCerrar, and no client is created.
  EXPECT_EQ(resultado, kResultadoCerrar) << "Exit answered No goes on without sending";
  EXPECT_EQ(clientes_, 0);
}

TEST_F(DatosUsuarioWin, ExitAnsweredYesEndsTheLauncher) {
  const int resultado = Ejecutar([&](TfrmActualizacionDatosUsuarios& f) {
    Pulsar(f.btnSalir);
    HWND pregunta = EsperarVentana(GetWindowThreadProcessId(f.hwnd(), nullptr), L"#32770");
    ASSERT_NE(pregunta, nullptr);
    PostMessageW(pregunta, WM_COMMAND, IDYES, 0);
  });
  // Exit answered Yes returns kResultadoCancelar, which the test name takes as ending the
  // launcher.
  EXPECT_EQ(resultado, kResultadoCancelar);
}

// What typing each character leaves in an edit that starts empty.
std::string Escribir(HWND edit, std::u16string_view teclas) {
  // WM_CHAR goes straight to the edit, so each character meets the edit's filter as if it were
  // typed.
  SetWindowTextW(edit, L"");
  for (char16_t c : teclas) SendMessageW(edit, WM_CHAR, c, 0);
  return Texto(edit);
}

TEST_F(DatosUsuarioWin, CodesTakeDigitsTelephonesTheirSignsAndNeitherAPaste) {
  Ejecutar([&](TfrmActualizacionDatosUsuarios& f) {
    // Letters, the dot, the minus and \x16, the character Ctrl+V types, are all dropped from a
    // code field. Only the digits 5 and 2 remain.
    EXPECT_EQ(Escribir(f.edtCodigoPaisUsuario, u"5a2.-\x16"), "52");
    EXPECT_EQ(Escribir(f.edtCodigoAreaUsuario, u"123456"), "1234") << "at most 4 characters";
    // A telephone field keeps digits, spaces, dots and hyphens. It drops the letter and \x03, the
    // character Ctrl+C types.
    EXPECT_EQ(Escribir(f.edtTelefono1Usuario, u"55 x.12-3\x03"), "55 .12-3");
    EXPECT_EQ(Escribir(f.edtFaxUsuario, u"5a"), "5");
    // Backspace (\b) removes the 2, so "12\b3" leaves "13".
    EXPECT_EQ(Escribir(f.edtTelefono2Usuario, u"12\b3"), "13") << "Backspace works";
    EXPECT_EQ(Escribir(f.edtNombreUsuario, u"Ana b."), "Ana b.");
    // The clipboard's text pastes into a plain edit, never into a filtered one.
    if (OpenClipboard(f.hwnd())) {
      EmptyClipboard();
      // Eight bytes hold L"123" and its terminator: 4 wide characters of 2 bytes each.
      HGLOBAL memoria = GlobalAlloc(GMEM_MOVEABLE, 8);
      std::memcpy(GlobalLock(memoria), L"123", 8);
      GlobalUnlock(memoria);
      // After a successful SetClipboardData the clipboard owns the memory, so the test does not
      // free it.
      SetClipboardData(CF_UNICODETEXT, memoria);
      CloseClipboard();
      SetWindowTextW(f.edtCodigoPaisUsuario, L"");
      SendMessageW(f.edtCodigoPaisUsuario, WM_PASTE, 0, 0);
      EXPECT_EQ(Texto(f.edtCodigoPaisUsuario), "");
      SetWindowTextW(f.edtFaxUsuario, L"");
      SendMessageW(f.edtFaxUsuario, WM_PASTE, 0, 0);
      EXPECT_EQ(Texto(f.edtFaxUsuario), "");
      SetWindowTextW(f.edtDireccionUsuario, L"");
      SendMessageW(f.edtDireccionUsuario, WM_PASTE, 0, 0);
      // Only the plain address edit takes the pasted text.
      EXPECT_EQ(Texto(f.edtDireccionUsuario), "123");
    } else {
      ADD_FAILURE() << "the clipboard could not be opened";
    }
    // The form is left by Exit answered No, so that ConVentana's run can end.
    Pulsar(f.btnSalir);
    HWND pregunta = EsperarVentana(GetWindowThreadProcessId(f.hwnd(), nullptr), L"#32770");
    ASSERT_NE(pregunta, nullptr);
    PostMessageW(pregunta, WM_COMMAND, IDNO, 0);
  });
}

TEST_F(DatosUsuarioWin, AnEmptyRequiredFieldTakesTheFocusAndIsSaidSendingNothing) {
  const int resultado = Ejecutar([&](TfrmActualizacionDatosUsuarios& f) {
    // A field of spaces alone counts as empty.
    SetWindowTextW(f.edtEmailUsuario, L"   ");
    Pulsar(f.btnAceptar);
    // The catalogue's text, by Idioma 1, whatever the system's language.
    HWND mensaje =
        EsperarVentana(GetWindowThreadProcessId(f.hwnd(), nullptr), L"XamuVentana", f.hwnd());
    ASSERT_NE(mensaje, nullptr);
    // The message's text is in its second Static child.
    HWND texto = FindWindowExW(mensaje, FindWindowExW(mensaje, nullptr, L"Static", nullptr),
                               L"Static", nullptr);
    EXPECT_EQ(Texto(texto), "Información requerida");
    // Enter closes the message, after which the focus should be back in the field that failed.
    testing::Tecla(mensaje, VK_RETURN);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(IsWindowVisible(f.hwnd())) << "the form stays open";
    GUITHREADINFO hilo{};
    hilo.cbSize = sizeof hilo;
    GetGUIThreadInfo(GetWindowThreadProcessId(f.hwnd(), nullptr), &hilo);
    wchar_t clase[64] = {};
    GetClassNameW(hilo.hwndFocus, clase, 64);
    EXPECT_EQ(hilo.hwndFocus, f.edtEmailUsuario)
        << "back in the field once the message is gone, not in " << platform::Narrow(clase) << " "
        << Texto(hilo.hwndFocus);
    SetWindowTextW(f.edtEmailUsuario, L" ana@x.mx ");
    // An emptied telephone is sent as an empty string rather than being refused, so it is not a
    // required field.
    SetWindowTextW(f.edtTelefono2Usuario, L"");
    Pulsar(f.btnAceptar);
  });
  EXPECT_EQ(resultado, kResultadoOk);
  ASSERT_EQ(clientes_, 1) << "sent once, after the field was filled";
  MemoryStream stream;
  // sent_ holds the compressed bytes. After decompression they read as the two session integers,
  // then the fields as strings in this order.
  DescomprimirArreglo(stream, sent_);
  TReader reader(stream);
  EXPECT_EQ(reader.ReadInteger(), 17);
  EXPECT_EQ(reader.ReadInteger(), -3);
  const std::u16string esperados[] = {
      u"María García López", u"Av. Reforma 222", u"52", u"55", u"5555-0123", u"", u"", u"ana@x.mx"};
  for (const std::u16string& esperado : esperados) EXPECT_EQ(reader.ReadString(), esperado);
  // The fake answered code 0, so no notice reached the RecordingUi.
  EXPECT_TRUE(ui_.avisos.empty()) << "code 0: stored, nothing to say";
}

TEST_F(DatosUsuarioWin, AServiceCodeIsSaidAsACodeNoticeAndTheFormGoesOn) {
  codigo_ = 67;
  // Accepting with the record unchanged still sends, and a non-zero service code does not stop the
  // form from returning kResultadoOk.
  const int resultado = Ejecutar([&](TfrmActualizacionDatosUsuarios& f) { Pulsar(f.btnAceptar); });
  EXPECT_EQ(resultado, kResultadoOk);
  ASSERT_EQ(ui_.avisos.size(), 1u);
  EXPECT_EQ(ui_.avisos[0].CodigoError, 67);
  // MostrarCodigo set means the notice shows the service's code itself.
  EXPECT_TRUE(ui_.avisos[0].MostrarCodigo);
  EXPECT_EQ(ui_.avisos[0].Status, 5);
}

TEST_F(DatosUsuarioWin, ARecordThatCannotBeReadIsSaidAndTheFormCancels) {
  // A record that cannot be read, built from two strings with the flag set to false.
  record_ = Record({u"a", u"b"}, false);
  const bool espanol = SistemaEnEspanol();
  std::unique_ptr<TfrmActualizacionDatosUsuarios> form;
  // The message comes while the form is made, before it is shown.
  const int resultado = ConVentana(
      [&] {
        form = std::make_unique<TfrmActualizacionDatosUsuarios>(Entorno());
        return form->EjecutarModal();
      },
      [&](HWND mensaje) {
        HWND texto = FindWindowExW(mensaje, FindWindowExW(mensaje, nullptr, L"Static", nullptr),
                                   L"Static", nullptr);
        EXPECT_EQ(Texto(texto), espanol ? "Aviso: no se pudo cargar la información"
                                        : "Notice: Could not upload the information");
        testing::Tecla(mensaje, VK_RETURN);
      });
  EXPECT_EQ(resultado, kResultadoCancelar);
  // The form cancels without ever creating a client.
  EXPECT_EQ(clientes_, 0);
}

}  // namespace
}  // namespace xamu::ui
