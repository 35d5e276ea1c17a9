// The launcher's main window as real widgets on the offscreen platform: its layout, its
// captions in both languages, the offer's choices, its keys and hooks, and a worker's notice
// while its timer ticks. Each state is also saved as a PNG under the build folder.
#include "ui/qt/frm_autenticacion.h"

#include <QAccessible>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "ui/codigos.h"
#include "ui/qt/interfaz_qt.h"
#include "ui/qt/qt_app.h"

namespace xamu {
namespace {

using testing::ModalAnswer;
using testing::SaveScreenshot;

// Calls testing::App() first in every test, whose result other tests use as the application
// object, so each widget is created only after it exists.
class FrmAutenticacion : public ::testing::Test {
 protected:
  void SetUp() override { testing::App(); }
};

TEST_F(FrmAutenticacion, EveryControlIsAtItsPlaceAndNoPanelShowsAtCreation) {
  // The window at creation: fixed size, with no close, system-menu or min/max buttons, both panels
  // hidden, Timer1 stopped at 500 ms and PrimeraVez still set.
  TfrmAutenticacion w;
  EXPECT_EQ(w.windowTitle(), "XAMU Web");
  EXPECT_EQ(w.size(), QSize(504, 224));
  EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "not resizable";
  EXPECT_FALSE(w.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                                  Qt::WindowMinMaxButtonsHint));
  EXPECT_EQ(w.palette().color(QPalette::Window), QColor(0xE9, 0xE9, 0xE9));
  struct Place {
    QWidget* control;
    QWidget* parent;
    QRect geometry;
  };
  // Panel1 (progress) and Panel3 (offer) both fill the whole 504×224 window, so they are shown one
  // at a time. rbActualizarFaltantes and rbNoActualizar sit at the same x and y, which is why the
  // offer test expects at most one of them visible.
  const Place places[] = {
      {w.Panel1, &w, {0, 0, 504, 224}},
      {w.Label1, w.Panel1, {9, 26, 484, 107}},
      {w.ProgressBar1, w.Panel1, {9, 148, 484, 17}},
      {w.Panel3, &w, {0, 0, 504, 224}},
      {w.Panel5, w.Panel3, {9, 12, 484, 157}},
      {w.Label4, w.Panel5, {13, 11, 460, 33}},
      {w.Panel6, w.Panel5, {14, 54, 460, 67}},
      {w.rbActualizarTodo, w.Panel6, {0, 26, 241, 17}},
      {w.rbActualizarFaltantes, w.Panel6, {247, 26, 202, 17}},
      {w.rbNoActualizar, w.Panel6, {247, 26, 204, 17}},
      {w.lblDesarrollo, w.Panel5, {14, 127, 460, 21}},
      {w.btnContinuar, w.Panel3, {339, 183, 75, 25}},
      {w.btnSalir, w.Panel3, {418, 183, 75, 25}},
  };
  for (const Place& p : places) {
    EXPECT_EQ(p.control->parentWidget(), p.parent);
    EXPECT_EQ(p.control->geometry(), p.geometry);
  }
  // These three controls use pixel size 13 and Label1 uses 11. Pixel sizes keep the text height
  // fixed in pixels, matching the fixed geometry above.
  for (QWidget* large : {static_cast<QWidget*>(w.Label4), static_cast<QWidget*>(w.lblDesarrollo),
                         static_cast<QWidget*>(w.rbActualizarTodo)}) {
    EXPECT_EQ(large->font().pixelSize(), 13);
  }
  EXPECT_EQ(w.Label1->font().pixelSize(), 11);
  EXPECT_EQ(w.ProgressBar1->minimum(), 0);
  EXPECT_EQ(w.ProgressBar1->maximum(), 100);
  EXPECT_TRUE(w.rbActualizarTodo->isChecked());
  // Neither button takes focus, so Esc and Enter are handled by the window itself; the tests below
  // check what those keys do on each panel.
  EXPECT_EQ(w.btnContinuar->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(w.btnSalir->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(w.Timer1->interval(), 500);
  EXPECT_FALSE(w.Timer1->isActive());
  EXPECT_TRUE(w.PrimeraVez);

  w.show();
  // Showing the window shows neither panel. One appears only through MostrarCarga or
  // MostrarOferta.
  EXPECT_FALSE(w.Panel1->isVisible());
  EXPECT_FALSE(w.Panel3->isVisible());
  // isVisibleTo(Panel5) checks the label's own hidden state, so it would stay hidden even once
  // Panel3 and Panel5 are shown.
  EXPECT_FALSE(w.lblDesarrollo->isVisibleTo(w.Panel5));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The window is centred in the primary screen's available area, not its full area.
  EXPECT_EQ(w.geometry().center(), screen.center()) << "centred";
  SaveScreenshot(w, "principal-creada");
}

TEST_F(FrmAutenticacion, CaptionsFollowIdiomaAndFitTheirBoxes) {
  struct Case {
    std::uint8_t idioma;
    const char* label1;
    const char* salir;
    const char* continuar;
    const char* label4;
    const char* todo;
    const char* faltantes;
    const char* no_actualizar;
    const char* name;
  };
  // Idioma 0 gets the English texts, as every value but 1 does in the catalogue. Its empty name
  // skips the screenshots.
  const Case cases[] = {
      {1, "Cargando XAMU.\nPor favor espere...", "Cancelar", "Aceptar",
       "XAMUweb tiene actualizaciones disponibles para descargar", "Actualizar todo (Recomendado)",
       "Actualizar faltantes", "No actualizar", "es"},
      {2, "Loading XAMU.\nPlease wait...", "Cancel", "OK", "New updates are available for download",
       "Update All (Recommended)", "Update missing", "No update", "en"},
      {0, "Loading XAMU.\nPlease wait...", "Cancel", "OK", "New updates are available for download",
       "Update All (Recommended)", "Update missing", "No update", ""},
  };
  for (const Case& c : cases) {
    TfrmAutenticacion w;
    w.EstablecerTitulos(c.idioma);
    EXPECT_EQ(w.Label1->text().toStdString(), c.label1);
    EXPECT_EQ(w.btnSalir->text().toStdString(), c.salir);
    EXPECT_EQ(w.btnContinuar->text().toStdString(), c.continuar);
    EXPECT_EQ(w.Label4->text().toStdString(), c.label4);
    EXPECT_EQ(w.rbActualizarTodo->text().toStdString(), c.todo);
    EXPECT_EQ(w.rbActualizarFaltantes->text().toStdString(), c.faltantes);
    EXPECT_EQ(w.rbNoActualizar->text().toStdString(), c.no_actualizar);
    // Nothing cut: each text's natural width within its box.
    for (QWidget* control :
         std::initializer_list<QWidget*>{w.rbActualizarTodo, w.rbActualizarFaltantes,
                                         w.rbNoActualizar, w.btnContinuar, w.btnSalir}) {
      // sizeHint is the width the style asks for to show the full text. Up to 6 px over the
      // control's box is accepted before the text counts as cut.
      EXPECT_LE(control->sizeHint().width(), control->width() + 6) << c.todo;
    }
    EXPECT_LE(w.Label4->fontMetrics().horizontalAdvance(w.Label4->text()), w.Label4->width());
    // The case with an empty name only checks the captions and takes no screenshots.
    if (*c.name == '\0') continue;

    w.show();
    w.MostrarCarga();
    SaveScreenshot(w, std::string("principal-cargando-") + c.name);
    w.EstablecerTexto(c.idioma == 1 ? "Sincronizando archivos locales\nPor favor espere..."
                                    : "Synchronizing local files\nPlease wait...");
    w.EstablecerProgreso(40);
    SaveScreenshot(w, std::string("principal-sincronizando-") + c.name);
    // Offers with 0, 1 and 3 of 3 files present give the three layouts of the choices: no extra
    // choice, "update missing", or "no update".
    for (const auto& [presentes, variant] :
         {std::pair{0, "nuevos"}, std::pair{1, "algunos"}, std::pair{3, "todos"}}) {
      w.MostrarOferta(presentes, 3);
      SaveScreenshot(w, std::string("principal-oferta-") + variant + "-" + c.name);
    }
    w.MostrarTextoDescarga("XAMUREPORTES.EXE    (45%)");
    SaveScreenshot(w, std::string("principal-descarga-") + c.name);
  }
}

TEST_F(FrmAutenticacion, TheOfferShowsAtMostOneOfTheTwoOtherChoices) {
  struct Case {
    std::size_t presentes, total;
    bool faltantes, no_actualizar;
  };
  // Read with the checks below: with nothing present only "update all" shows. With some but not
  // all present, "update missing" is added. With all present, "no update" is added instead. With a
  // single file, 1/1 counts as all present, so "update missing" cannot appear.
  const Case cases[] = {
      {0, 3, false, false}, {1, 3, true, false},  {2, 3, true, false},
      {3, 3, false, true},  {0, 1, false, false}, {1, 1, false, true},
  };
  TfrmAutenticacion w;
  w.show();
  for (const Case& c : cases) {
    w.MostrarOferta(c.presentes, c.total);
    EXPECT_TRUE(w.Panel3->isVisible());
    EXPECT_FALSE(w.Panel1->isVisible());
    EXPECT_TRUE(w.OfertaVisible());
    EXPECT_TRUE(w.rbActualizarTodo->isVisible());
    EXPECT_EQ(w.rbActualizarFaltantes->isVisible(), c.faltantes) << c.presentes << "/" << c.total;
    EXPECT_EQ(w.rbNoActualizar->isVisible(), c.no_actualizar) << c.presentes << "/" << c.total;
  }
  // MostrarCarga swaps back to the progress panel and hides the offer.
  w.MostrarCarga();
  EXPECT_TRUE(w.Panel1->isVisible());
  EXPECT_FALSE(w.Panel3->isVisible());
}

TEST_F(FrmAutenticacion, EscPressesExitOnlyWhileTheOfferIsShownAndContinueRunsItsHook) {
  TfrmAutenticacion w;
  int continued = 0;
  w.AlContinuar = [&] { ++continued; };
  w.show();
  w.MostrarCarga();
  // On the progress panel Esc must leave the window open.
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_TRUE(w.isVisible()) << "no Exit on the progress panel";

  w.MostrarOferta(0, 3);
  // Clicking Continue runs AlContinuar once and leaves the offer shown, so the next Esc still
  // reaches btnSalir.
  w.btnContinuar->click();
  EXPECT_EQ(continued, 1);
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible()) << "Esc pressed btnSalir, which closes the window";
  EXPECT_EQ(continued, 1);
}

TEST_F(FrmAutenticacion, ScreenReadersNameEveryControlAndReadTheStatusText) {
  TfrmAutenticacion w;
  w.show();
  for (const std::uint8_t idioma : {1, 2}) {
    w.EstablecerTitulos(idioma);
    w.MostrarCarga();
    // UnnamedControls must return an empty list in both languages and on both panels, because
    // EstablecerTitulos changes every caption.
    EXPECT_EQ(xamu::testing::UnnamedControls(w), std::vector<std::string>{}) << "loading";
    // The bar must report the ProgressBar role so a screen reader treats it as progress.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.ProgressBar1)->role(),
              QAccessible::ProgressBar);
    w.MostrarOferta(1, 3);
    EXPECT_EQ(xamu::testing::UnnamedControls(w), std::vector<std::string>{}) << "offer";
  }
  // The status text is the label's accessible name, which a screen reader is told of.
  w.MostrarCarga();
  w.EstablecerTexto("Sincronizando archivos locales");
  QAccessibleInterface* status = QAccessible::queryAccessibleInterface(w.Label1);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->role(), QAccessible::StaticText);
  EXPECT_EQ(status->text(QAccessible::Name), "Sincronizando archivos locales");
}

TEST_F(FrmAutenticacion, TheOfferIsAnsweredFromTheKeyboard) {
  TfrmAutenticacion w;
  int continued = 0;
  w.AlContinuar = [&] { ++continued; };
  w.show();
  w.MostrarOferta(1, 3);
  // The choices take the focus (Tab) and Space picks one.
  EXPECT_NE(w.rbActualizarFaltantes->focusPolicy() & Qt::TabFocus, 0);
  w.rbActualizarFaltantes->setFocus();
  QTest::keyClick(w.rbActualizarFaltantes, Qt::Key_Space);
  EXPECT_TRUE(w.rbActualizarFaltantes->isChecked());
  // Return on a focused choice runs AlContinuar, doing what btnContinuar does.
  QTest::keyClick(w.rbActualizarFaltantes, Qt::Key_Return);
  EXPECT_EQ(continued, 1) << "Enter confirms";
  w.MostrarCarga();
  // With the progress panel shown, Return must not run AlContinuar again.
  QTest::keyClick(&w, Qt::Key_Return);
  EXPECT_EQ(continued, 1) << "not on the loading panel";
}

TEST_F(FrmAutenticacion, CannotBeClosedWhileTheSynchronizationRuns) {
  TfrmAutenticacion w;
  w.show();
  w.Timer1->start();
  // close() returns false while Timer1 is active, which stands for a running synchronization. Once
  // the timer stops, the same call closes the window.
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  w.Timer1->stop();
  EXPECT_TRUE(w.close());
}

// A close asked for while the first paint's sequence lets events run waits for its end: the
// window stays when the sequence has started the synchronization, and closes otherwise.
TEST_F(FrmAutenticacion, ACloseDuringTheSequenceWaitsForItsEnd) {
  // Run once with the hook starting Timer1 and once without it, to see both ends of a close that
  // was put off.
  for (const bool sincroniza : {true, false}) {
    SCOPED_TRACE(sincroniza ? "the sequence starts the synchronization" : "it ends at the offer");
    TfrmAutenticacion w;
    bool ran = false;
    w.AlPrimeraPintura = [&] {
      // A close asked for inside the hook is refused at once; the check at the end shows the
      // request is kept rather than lost.
      EXPECT_FALSE(w.close());
      // Letting queued events run here must still not hide the window while the hook is in
      // progress.
      QCoreApplication::processEvents();
      EXPECT_TRUE(w.isVisible()) << "not closed in the middle of the sequence";
      if (sincroniza) w.Timer1->start();
      ran = true;
    };
    w.show();
    // Waits up to about one second (100 × 10 ms) for the hook, which runs after the first paint
    // and not inside show().
    for (int i = 0; i < 100 && !ran; ++i) QTest::qWait(10);
    ASSERT_TRUE(ran);
    QCoreApplication::processEvents();
    // After the hook ends, the close that was put off goes ahead only if Timer1 is not active:
    // with the timer started the window stays, without it the window closes.
    EXPECT_EQ(w.isVisible(), sincroniza);
    // Timer1 is stopped so that the window of the first round can be destroyed and the second
    // round starts from nothing running.
    w.Timer1->stop();
  }
}

TEST_F(FrmAutenticacion, TheStartUpHookRunsOnceAfterTheFirstPaint) {
  TfrmAutenticacion w;
  int runs = 0;
  bool painted_before = false;
  w.AlPrimeraPintura = [&] {
    ++runs;
    // PrimeraVez is already false when the hook runs, so a paint that comes in while the hook runs
    // cannot start it a second time.
    painted_before = !w.PrimeraVez;
  };
  w.show();
  // Three forced repaints, with events run between them, must not run the hook again.
  for (int i = 0; i < 3; ++i) {
    w.repaint();
    QCoreApplication::processEvents();
  }
  QTest::qWait(20);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(painted_before);
}

// A worker raises a notice and sets the progress text; the window's timer keeps ticking
// under the open notice, and the worker waits until it is closed.
TEST_F(FrmAutenticacion, AWorkersNoticeWaitsWhileTimer1KeepsTicking) {
  TfrmAutenticacion w;
  TMensajes m;
  CargarMensajes(m, kIdiomaEspanol);
  // InterfazQt gets the catalogue and two callbacks into the window. The worker thread below calls
  // them, and the label and bar checks at the end show their effects reach the widgets.
  ui::InterfazQt ui(
      m, [&](const std::string& t) { w.EstablecerTexto(t); },
      [&](int p) { w.EstablecerProgreso(p); });
  int ticks = 0;
  w.AlTemporizador = [&] { ++ticks; };
  // A short interval lets five ticks pass quickly while the notice is open.
  w.Timer1->setInterval(10);  // the real 500 ms would only make the test slow
  w.show();
  w.MostrarCarga();
  w.Timer1->start();
  std::atomic<bool> returned{false};
  int ticks_at_close = -1;
  // ModalAnswer receives the notice's widget. A child timer polls every 5 ms and presses Esc only
  // after five ticks of Timer1, which shows the window's timer keeps running under the open
  // notice.
  ModalAnswer answer([&](QWidget* notice) {
    auto* closer = new QTimer(notice);
    QObject::connect(closer, &QTimer::timeout, [&, notice, closer] {
      if (ticks < 5) return;
      closer->stop();
      // The worker must still be waiting inside MostrarAviso at the moment the notice is closed.
      EXPECT_FALSE(returned);
      ticks_at_close = ticks;
      QTest::keyClick(notice, Qt::Key_Escape);
    });
    closer->start(5);
  });
  std::thread worker([&] {
    ui.EstablecerTextoProgreso("Sincronizando");
    ui.EstablecerProgreso(30);
    ui.MostrarAviso({.CodigoError = kCodigoFallaSincronizacion, .MostrarCodigo = true});
    returned = true;
  });
  while (!returned) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  // At least five ticks had to pass before the notice was closed, and the worker returned only
  // after that.
  EXPECT_GE(ticks_at_close, 5);
  EXPECT_EQ(w.Label1->text(), "Sincronizando");
  EXPECT_EQ(w.ProgressBar1->value(), 30);
}

}  // namespace
}  // namespace xamu
