// The launcher's main window in Win32, driven by its messages on the test's thread, and the
// queue by which another thread reaches it.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "ui/interfaz_usuario.h"
#include "ui/mensajes.h"
#include "ui/win/conduccion_win.h"
#include "ui/win/frm_autenticacion_win.h"
#include "ui/win/frm_mensaje_error_win.h"
#include "ui/win/interfaz_win.h"

namespace xamu {
namespace {

using testing::Captura;
using testing::HastaQue;
using testing::Texto;

// IsWindowVisible is false when any parent is hidden as well. A control on a hidden panel
// therefore reads as not visible even if its own style says visible.
bool Visible(HWND control) {
  return IsWindowVisible(control) != FALSE;
}

// The rectangle is in screen coordinates, so the tests compare only widths and heights taken from
// it.
RECT Rect(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  return r;
}

class AutenticacionWin : public ::testing::Test {
 protected:
  // The window is shown, then the test waits until PrimeraVez is cleared, which this test takes as
  // its first paint. If that never happens, the ASSERT stops the test before its body runs.
  void SetUp() override {
    ShowWindow(v_.hwnd(), SW_SHOW);
    ASSERT_TRUE(HastaQue([&] { return !v_.PrimeraVez; }, v_.hwnd())) << "painted";
  }
  // The window's end ends the application: that end is taken back before the next test.
  void TearDown() override {
    // The window is destroyed first, so its end has already happened when OlvidarFin takes that
    // end back.
    ventana_.reset();
    testing::OlvidarFin();
  }

  std::unique_ptr<TfrmAutenticacion> ventana_ = std::make_unique<TfrmAutenticacion>();
  // Members initialise in declaration order, so ventana_ already owns the form when this reference
  // binds. The reference stays valid until TearDown resets it.
  TfrmAutenticacion& v_ = *ventana_;
};

TEST_F(AutenticacionWin, ShowsNoPanelUntilTheLoadingPanelInEachLanguage) {
  EXPECT_EQ(Texto(v_.hwnd()), "XAMU Web");
  EXPECT_EQ(GetWindowLongW(v_.hwnd(), GWL_STYLE) & (WS_SYSMENU | WS_THICKFRAME), 0)
      << "no border icons, not resizable";
  RECT cliente;
  GetClientRect(v_.hwnd(), &cliente);
  // The layout is given at 96 DPI and scaled. At 144 DPI, MulDiv(504, 144, 96) = 756 wide and 224
  // becomes 336 high.
  EXPECT_EQ(cliente.right, MulDiv(504, static_cast<int>(v_.Dpi()), 96));
  EXPECT_EQ(cliente.bottom, MulDiv(224, static_cast<int>(v_.Dpi()), 96));
  EXPECT_FALSE(Visible(v_.Panel1));
  EXPECT_FALSE(Visible(v_.Panel3));
  // The expected texts below show that Idioma 1 is Spanish and Idioma 2 is English.
  for (const std::uint8_t idioma : {1, 2}) {
    const std::string sufijo = idioma == 1 ? "es" : "en";
    v_.EstablecerTitulos(idioma);
    v_.MostrarCarga();
    EXPECT_TRUE(Visible(v_.Panel1));
    EXPECT_FALSE(Visible(v_.Panel3));
    EXPECT_EQ(Texto(v_.Label1), idioma == 1 ? "Cargando XAMU.\nPor favor espere..."
                                            : "Loading XAMU.\nPlease wait...");
    EXPECT_EQ(Texto(v_.ProgressBar1), idioma == 1 ? "Progreso" : "Progress")
        << "what a screen reader calls the bar";
    v_.EstablecerProgreso(0);
    Captura(v_.hwnd(), "main-loading-" + sufijo);
    TMensajes m;
    CargarMensajes(m, idioma);
    // The text comes from the catalogue loaded for the same Idioma, so each language's screenshot
    // shows its own wording.
    v_.EstablecerTexto(m.Sincronizando);
    v_.EstablecerProgreso(60);
    // PBM_GETPOS reads back the bar's position, showing that 60 reached the control unchanged.
    EXPECT_EQ(SendMessageW(v_.ProgressBar1, PBM_GETPOS, 0, 0), 60);
    Captura(v_.hwnd(), "main-synchronizing-" + sufijo);
  }
}

TEST_F(AutenticacionWin, TheOfferShowsTheChoicesTheInstalledFilesAllow) {
  struct Caso {
    std::size_t presentes;
    bool faltantes;
    bool ninguna;
    const char* nombre;
  };
  // There are 3 files in all. With 0 present, only "update all" shows. With 1 present, "update
  // missing" shows too. With all 3 present, "don't update" replaces "update missing".
  const Caso casos[] = {{0, false, false, "none-installed"},
                        {1, true, false, "some-installed"},
                        {3, false, true, "all-installed"}};
  for (const std::uint8_t idioma : {1, 2}) {
    v_.EstablecerTitulos(idioma);
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.nombre);
      v_.MostrarOferta(caso.presentes, 3);
      EXPECT_TRUE(v_.OfertaVisible());
      EXPECT_FALSE(Visible(v_.Panel1));
      EXPECT_TRUE(Visible(v_.rbActualizarTodo));
      EXPECT_EQ(Visible(v_.rbActualizarFaltantes), caso.faltantes);
      EXPECT_EQ(Visible(v_.rbNoActualizar), caso.ninguna);
      // Nothing has been clicked yet inside the loop, so every case still reports the default
      // choice.
      EXPECT_EQ(v_.OpcionElegida(), OpcionActualizacion::kTodo) << "checked at creation";
      Captura(v_.hwnd(), std::string("main-offer-") + caso.nombre + (idioma == 1 ? "-es" : "-en"));
    }
  }
  // The loop ended on Idioma 2, so the titles here are the English ones.
  EXPECT_EQ(Texto(v_.Label4), "New updates are available for download");
  EXPECT_EQ(Texto(v_.btnContinuar), "OK");
  v_.MostrarOferta(3, 3);
  // BM_CLICK is sent synchronously, so the choice can be read on the very next line.
  SendMessageW(v_.rbNoActualizar, BM_CLICK, 0, 0);
  EXPECT_EQ(v_.OpcionElegida(), OpcionActualizacion::kNinguna);
  v_.MostrarOferta(1, 3);
  SendMessageW(v_.rbActualizarFaltantes, BM_CLICK, 0, 0);
  EXPECT_EQ(v_.OpcionElegida(), OpcionActualizacion::kFaltantes);
  v_.MostrarTextoDescarga("SETUP.DLL    (45%)");
  EXPECT_TRUE(Visible(v_.lblDesarrollo));
  EXPECT_EQ(Texto(v_.lblDesarrollo), "SETUP.DLL    (45%)");
  Captura(v_.hwnd(), "main-offer-downloading-en");
  // Limpiar only empties the label and leaves it shown. Ocultar below hides it.
  v_.LimpiarTextoDescarga();
  EXPECT_EQ(Texto(v_.lblDesarrollo), "");
  v_.OcultarTextoDescarga();
  EXPECT_FALSE(Visible(v_.lblDesarrollo));
}

TEST_F(AutenticacionWin, EnterContinuesAndEscClosesTheOfferButNotTheSynchronization) {
  int continuar = 0;
  v_.AlContinuar = [&] { ++continuar; };
  v_.EstablecerTitulos(2);
  v_.MostrarCarga();
  testing::Tecla(v_.hwnd(), VK_RETURN);
  testing::Bombear(v_.hwnd());  // lets the keys run: nothing should happen
  EXPECT_EQ(continuar, 0) << "no button to press while the loading panel shows";
  // None of 2 files is present, so the offer and its button are now showing.
  v_.MostrarOferta(0, 2);
  testing::Tecla(v_.hwnd(), VK_RETURN);
  // The key goes through the message loop, so the test waits for the callback. The BM_CLICK below
  // is synchronous and is checked at once.
  EXPECT_TRUE(HastaQue([&] { return continuar == 1; }, v_.hwnd()));
  SendMessageW(v_.btnContinuar, BM_CLICK, 0, 0);
  EXPECT_EQ(continuar, 2);

  int ticks = 0;
  v_.AlTemporizador = [&] { ++ticks; };
  v_.IniciarTemporizador();
  // Two ticks at 500 ms each need about one second of pumping.
  EXPECT_TRUE(HastaQue([&] { return ticks >= 2; }, v_.hwnd())) << "Timer1 ticks every 500 ms";
  testing::Tecla(v_.hwnd(), VK_ESCAPE);
  // The running timer is what marks the synchronization: Esc and Cerrar both leave the window
  // while it ticks.
  v_.Cerrar();
  EXPECT_TRUE(IsWindow(v_.hwnd())) << "not closed while the synchronization runs";
  v_.DetenerTemporizador();
  // The handle is kept because v_.hwnd() becomes null once the window has ended, which is the
  // condition awaited below.
  HWND ventana = v_.hwnd();
  testing::Tecla(ventana, VK_ESCAPE);
  EXPECT_TRUE(HastaQue([&] { return v_.hwnd() == nullptr; }, ventana));
  MSG msg;
  // Removing the quit message both checks that it was posted and keeps it from reaching a later
  // message loop.
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
      << "the window's end ends the application";
}

// A close asked for while the first paint's sequence lets events run waits for its end: the
// window stays when the sequence has started the synchronization, and closes otherwise. A
// window under a modal one is not closed either.
TEST(AutenticacionWinCierre, ACloseDuringTheSequenceWaitsForItsEnd) {
  for (const bool sincroniza : {true, false}) {
    SCOPED_TRACE(sincroniza ? "the sequence starts the synchronization" : "it ends at the offer");
    auto v = std::make_unique<TfrmAutenticacion>();
    HWND ventana = v->hwnd();
    bool corrio = false;
    // The hook posts WM_CLOSE and then lets ProcesarEventos dispatch it, so the close arrives in
    // the middle of the first paint's sequence.
    v->AlPrimeraPintura = [&] {
      PostMessageW(ventana, WM_CLOSE, 0, 0);
      v->ProcesarEventos();
      EXPECT_TRUE(IsWindow(ventana)) << "not closed in the middle of the sequence";
      // Starting the timer here is how the sequence "starts the synchronization".
      if (sincroniza) v->IniciarTemporizador();
      corrio = true;
    };
    ShowWindow(ventana, SW_SHOW);
    ASSERT_TRUE(HastaQue([&] { return corrio; }, ventana));
    // Pumping after the sequence lets the deferred close act.
    testing::Bombear(ventana);
    // The window survives exactly in the case that started the timer.
    EXPECT_EQ(IsWindow(ventana) != FALSE, sincroniza);
    if (sincroniza) {
      // A disabled window is how Win32 leaves the owner of a modal window, so Cerrar is tried in
      // that state with the timer already stopped.
      EnableWindow(ventana, FALSE);
      v->DetenerTemporizador();
      v->Cerrar();
      EXPECT_TRUE(IsWindow(ventana)) << "not closed under a modal window";
      // Re-enabling the window lets the reset below end it normally.
      EnableWindow(ventana, TRUE);
    }
    v.reset();
    testing::OlvidarFin();
  }
}

TEST_F(AutenticacionWin, ALayoutGivenAt96DpiFollowsTheMonitorsDpi) {
  const RECT antes = Rect(v_.Label1);
  const UINT dpi = v_.Dpi();
  RECT sugerido = Rect(v_.hwnd());
  // The DPI is doubled on both axes, and the current window rectangle is passed as the suggestion,
  // so only the layout's scaling changes.
  SendMessageW(v_.hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi * 2, dpi * 2),
               reinterpret_cast<LPARAM>(&sugerido));
  const RECT despues = Rect(v_.Label1);
  EXPECT_EQ(despues.right - despues.left, 2 * (antes.right - antes.left));
  EXPECT_EQ(despues.bottom - despues.top, 2 * (antes.bottom - antes.top));
  RECT cliente;
  GetClientRect(v_.Panel1, &cliente);
  // The 504-pixel design width follows the new DPI. For example, at 96 DPI doubled to 192,
  // Panel1's client area is 1008 wide.
  EXPECT_EQ(cliente.right, MulDiv(504, static_cast<int>(dpi) * 2, 96));
}

// The worker's calls reach the window through the queue, and a notice holds the worker
// until it is closed, while the window's own timer keeps ticking.
TEST_F(AutenticacionWin, AnotherThreadReachesTheWindowThroughTheQueueAndWaitsForANotice) {
  TMensajes m;
  CargarMensajes(m, 2);
  v_.MostrarCarga();
  // Progress text and position given to InterfazWin reach the window through these two callbacks,
  // from whichever thread calls.
  ui::InterfazWin ui(
      m, [&](const std::string& t) { v_.EstablecerTexto(t); },
      [&](int p) { v_.EstablecerProgreso(p); });
  std::atomic<int> ticks{0};
  v_.AlTemporizador = [&] { ++ticks; };
  v_.IniciarTemporizador();
  std::atomic<int> paso{0};
  // Set by this thread once the worker has passed the notice, for the closing thread's helper.
  std::atomic<bool> fin_aviso{false};
  // The notice runs its own loop on this thread, which may open it as soon as it is asked
  // for: a thread of the test is already waiting to look at it and close it.
  const DWORD hilo = GetWindowThreadProcessId(v_.hwnd(), nullptr);
  std::thread cierre([&] {
    HWND aviso = testing::EsperarVentana(hilo, L"XamuVentana", v_.hwnd());
    if (aviso == nullptr) {
      ADD_FAILURE() << "the notice did not come";
      // If no notice appears, a quit is posted to the window's thread so that its wait does not
      // hang on a notice that never came.
      PostThreadMessageW(hilo, WM_QUIT, 0, 0);
      return;
    }
    // Calls made before the notice have reached the window by the time the notice shows, because
    // the queue keeps their order.
    EXPECT_EQ(Texto(v_.Label1), "Tabla Paises.cds");
    EXPECT_EQ(SendMessageW(v_.ProgressBar1, PBM_GETPOS, 0, 0), 30);
    const int antes = ticks;
    // 1200 ms spans more than two 500 ms ticks, so at least one tick is due even while the notice
    // runs its own loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_GT(ticks, antes) << "the timer ticks under an open notice";
    EXPECT_EQ(paso, 1) << "the worker waits while the notice is open";
    testing::Pulsar(GetDlgItem(aviso, ui::TfrmMensajeError::kIdSalir));
    testing::NoEsperarPorSiempre(hilo, aviso, fin_aviso);
  });
  std::thread worker([&] {
    ui.EstablecerTextoProgreso("Tabla Paises.cds");
    ui.EstablecerProgreso(30);
    paso = 1;
    // Only CodigoError is set. The worker stays inside this call until the notice is closed.
    ui.MostrarAviso({.CodigoError = 84});
    paso = 2;
  });
  // This thread pumps the window's messages until the worker has got past the notice.
  EXPECT_TRUE(HastaQue([&] { return paso == 2; }, v_.hwnd()));
  fin_aviso = true;
  // Both threads are joined before the locals they capture go out of scope.
  cierre.join();
  worker.join();
  v_.DetenerTemporizador();
}

}  // namespace
}  // namespace xamu
