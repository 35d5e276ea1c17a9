// The notice window and the message dialog in Win32, driven by their messages.
#include <gtest/gtest.h>

#include "ui/custom_dialog.h"
#include "ui/dialogos.h"
#include "ui/idioma_sistema.h"
#include "ui/mensajes.h"
#include "ui/win/conduccion_win.h"
#include "ui/win/frm_mensaje_error_win.h"

namespace xamu::ui {
namespace {

using testing::CapturaDesdeConductor;
using testing::ConVentana;
using testing::Pulsar;
using testing::Tecla;
using testing::Texto;

// The system's language the suite runs in, for the names of the pictures.
std::string Sistema() {
  // Returns "es" or "en", to suffix the pictures' names.
  return SistemaEnEspanol() ? "es" : "en";
}

HWND Control(HWND ventana, int id) {
  return GetDlgItem(ventana, id);
}

struct CasoAviso {
  std::uint8_t idioma;
  DatosAviso aviso;
  std::string descripcion;
  std::string nombre;
};

TEST(AvisoWin, ShowsTheCodesTextOrTheCodeLineAndClosesByItsButton) {
  const CasoAviso casos[] = {
      {1,
       {.CodigoError = 24},
       "No se puede grabar información.\nRevise configuración de seguridad y espacio en disco.",
       "notice-24-es"},
      {2,
       {.CodigoError = 24},
       "Can not record information.\nCheck security settings and disk space.",
       "notice-24-en"},
      {2,
       {.CodigoError = 190, .Status = -7, .MostrarCodigo = true},
       "Aviso :  # 190\nStatus : -7",
       "notice-190-code-en"},
      {1, {.CodigoError = 25}, "", "notice-25-es"},
  };
  // Failures inside ConVentana's driving thread then carry the case's name.
  for (const CasoAviso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    TMensajes m;
    CargarMensajes(m, caso.idioma);
    // The modal lambda returns 0 so that ConVentana's `auto resultado = modal()` has a value to
    // hold.
    ConVentana(
        [&] {
          MostrarAvisoEnVentana(m, caso.aviso);
          return 0;
        },
        [&](HWND ventana) {
          EXPECT_EQ(Texto(ventana), "XAMU Web");
          RECT cliente;
          GetClientRect(ventana, &cliente);
          HDC pantalla = GetDC(nullptr);
          const int dpi = GetDeviceCaps(pantalla, LOGPIXELSX);
          ReleaseDC(nullptr, pantalla);
          // The client width is 381 pixels at 96 dpi, scaled to the screen. For example, at 192
          // dpi it is MulDiv(381, 192, 96) = 762.
          EXPECT_EQ(cliente.right, MulDiv(381, dpi, 96));
          HWND panel = FindWindowExW(ventana, nullptr, L"XamuPanel", nullptr);
          ASSERT_NE(panel, nullptr);
          HWND titulo = FindWindowExW(panel, nullptr, L"Static", nullptr);
          // The search starts after the title, so this finds the second Static in the panel, which
          // is the description.
          HWND descripcion = FindWindowExW(panel, titulo, L"Static", nullptr);
          EXPECT_EQ(Texto(titulo), m.Aviso);
          EXPECT_EQ(Texto(descripcion), caso.descripcion);
          EXPECT_EQ(Texto(Control(ventana, TfrmMensajeError::kIdEmail)), m.Correo);
          EXPECT_EQ(Texto(Control(ventana, TfrmMensajeError::kIdSalir)), m.Cerrar);
          CapturaDesdeConductor(ventana, caso.nombre);
          // Posted, so the closing runs on the window's thread and this driving thread does not
          // block on it.
          Pulsar(Control(ventana, TfrmMensajeError::kIdSalir));
        });
  }
}

TEST(AvisoWin, EscClosesItAndTheMailButtonOpensTheLinkAndLeavesItOpen) {
  TMensajes m;
  CargarMensajes(m, 1);
  std::vector<std::string> enlaces;
  auto& abrir = TfrmMensajeError::AbrirEnlace();
  // Kept so that the real opener can be put back once the window has closed.
  const auto original = abrir;
  abrir = [&](const std::string& enlace) { enlaces.push_back(enlace); };
  ConVentana(
      [&] {
        MostrarAvisoEnVentana(m, {.CodigoError = 24,
                                  .NombreCliente = "Grupo Altiplano",
                                  .IDCliente = 17,
                                  .IDUsuario = -3});
        return 0;
      },
      [&](HWND ventana) {
        // A posted click. The wait below gives it time to run before the window is checked.
        Pulsar(Control(ventana, TfrmMensajeError::kIdEmail));
        // Still there once the click has run: the Esc that follows is what closes it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(IsWindowVisible(ventana));
        Tecla(ventana, VK_ESCAPE);
      });
  // Restored before the ASSERT, so that an early return cannot leave the opener writing into this
  // test's `enlaces`.
  abrir = original;
  // Exactly one link per click.
  ASSERT_EQ(enlaces.size(), 1u);
  EXPECT_EQ(enlaces[0], EnlaceCorreoSoporte("No se puede grabar información.\nRevise "
                                            "configuración de seguridad y espacio en disco.",
                                            "Grupo Altiplano", 17, -3));
}

TEST(AvisoWin, ClosingANoticeThatAsksForItEndsTheApplication) {
  TMensajes m;
  CargarMensajes(m, 2);
  ConVentana(
      [&] {
        MostrarAvisoEnVentana(m, {.CodigoError = 157, .SalirAlCerrar = true});
        return 0;
      },
      [&](HWND ventana) { Pulsar(Control(ventana, TfrmMensajeError::kIdSalir)); });
  MSG msg;
  // Closing the notice posted WM_QUIT to this thread. Taking it out here also keeps later tests'
  // loops from ending at once.
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
      << "the application's end is left for the message loop outside";
}

// The buttons of a box, left to right, by their captions.
std::vector<std::string> Botones(HWND ventana) {
  std::vector<std::string> captions;
  // Children are visited in the order FindWindowExW gives them. That order is what the expected
  // caption lists follow.
  for (HWND c = FindWindowExW(ventana, nullptr, L"Button", nullptr); c != nullptr;
       c = FindWindowExW(ventana, c, L"Button", nullptr)) {
    captions.push_back(Texto(c));
  }
  return captions;
}

struct CasoDialogo {
  TMsgDlgType tipo;
  TMsgDlgButtons botones;
  WPARAM tecla;
  int resultado;
  std::vector<std::string> captions_es;
  std::vector<std::string> captions_en;
  std::string titulo_es;
  std::string titulo_en;
  std::string nombre;  // of the picture, when one is taken
};

TEST(MensajeWin, SpeaksTheSystemsLanguageAndEnterAndEscTakeItsButtons) {
  // Return answers 1 on the OK boxes and 6 on Yes/No. Esc answers 1 with only OK, 7 with Yes/No,
  // and 2 with OK/Cancel.
  const CasoDialogo casos[] = {
      {TMsgDlgType::mtError,
       {TMsgDlgBtn::mbOK},
       VK_RETURN,
       1,
       {"OK"},
       {"OK"},
       "Aviso",
       "Notice",
       "message-error"},
      {TMsgDlgType::mtError,
       {TMsgDlgBtn::mbOK},
       VK_ESCAPE,
       1,
       {"OK"},
       {"OK"},
       "Aviso",
       "Notice",
       ""},
      {TMsgDlgType::mtConfirmation,
       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
       VK_RETURN,
       6,
       {"&Si", "&No"},
       {"&Yes", "&No"},
       "Confirmar",
       "Confirm",
       "message-yes-no"},
      {TMsgDlgType::mtConfirmation,
       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
       VK_ESCAPE,
       7,
       {"&Si", "&No"},
       {"&Yes", "&No"},
       "Confirmar",
       "Confirm",
       ""},
      {TMsgDlgType::mtWarning,
       {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel},
       VK_ESCAPE,
       2,
       {"OK", "Cancelar"},
       {"OK", "Cancel"},
       "Advertencia",
       "Warning",
       ""},
  };
  // The language comes from the machine the suite runs on; the test does not set it.
  const bool espanol = SistemaEnEspanol();
  for (const CasoDialogo& caso : casos) {
    SCOPED_TRACE(caso.titulo_en + " " + std::to_string(caso.resultado));
    const int resultado = ConVentana(
        [&] {
          return TCustomDialog::MessageDlg(
              "No posee autorización para crear o leer archivos en la ruta: C:\\Xamu Web\\",
              caso.tipo, caso.botones);
        },
        [&](HWND ventana) {
          EXPECT_EQ(Texto(ventana), espanol ? caso.titulo_es : caso.titulo_en);
          EXPECT_EQ(Botones(ventana), espanol ? caso.captions_es : caso.captions_en);
          // The system language is added to the picture name, for example "message-error-es".
          if (!caso.nombre.empty()) CapturaDesdeConductor(ventana, caso.nombre + "-" + Sistema());
          Tecla(ventana, caso.tecla);
        });
    EXPECT_EQ(resultado, caso.resultado);
  }
}

TEST(MensajeWin, ClosedWithoutAButtonItAnswersCancel) {
  const int resultado = ConVentana(
      [&] {
        return TCustomDialog::MessageDlg("Installation valid only for a local drive",
                                         TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
      },
      [&](HWND ventana) { PostMessageW(ventana, WM_CLOSE, 0, 0); });
  // Closing the window answers 2, while Esc on the same one-button box answers 1 in the cases
  // above.
  EXPECT_EQ(resultado, 2);
}

}  // namespace
}  // namespace xamu::ui
