// The notice window, the message dialog and the Qt user interface, as real widgets on the
// offscreen platform. Every window is also saved as a PNG under the build folder.
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "ui/custom_dialog.h"
#include "ui/dialogos.h"
#include "ui/qt/frm_mensaje_error.h"
#include "ui/qt/imagenes.h"
#include "ui/qt/interfaz_qt.h"
#include "ui/qt/qt_app.h"
#include "ui/qt/traducciones.h"

namespace xamu::ui {
namespace {

using testing::SaveScreenshot;
using testing::WhenModalOpens;

// Builds a fresh catalogue for each caller, so that a test that changes a text, as the long e-mail
// caption below does, leaves the others untouched. In the cases below, language 1 gives the
// Spanish texts and 2 the English ones.
TMensajes Catalogue(std::uint8_t idioma) {
  TMensajes m;
  CargarMensajes(m, idioma);
  return m;
}

// SetUp makes sure the one offscreen QApplication exists before any widget is built, since Qt
// refuses to construct a QWidget without one.
class Ventanas : public ::testing::Test {
 protected:
  void SetUp() override { testing::App(); }
};

TEST_F(Ventanas, TheNoticeShowsItsTitleAndTheDescriptionOfItsCode) {
  struct Case {
    std::uint8_t idioma;
    DatosAviso aviso;
    const char* title;
    const char* description;
    const char* picture;
  };
  // Code 24 in both languages checks that the description follows the catalogue's language. Code
  // 190 with MostrarCodigo shows a code and status line in one fixed wording, even in English.
  // Code 25 expects an empty description. The first case's Status of 5 does not appear without
  // MostrarCodigo.
  const Case cases[] = {
      {1,
       {.CodigoError = 24, .Status = 5},
       "Aviso",
       "No se puede grabar información.\nRevise configuración de seguridad y espacio en disco.",
       "aviso-24-es"},
      {2,
       {.CodigoError = 24},
       "Notice",
       "Can not record information.\nCheck security settings and disk space.",
       "aviso-24-en"},
      {2,
       {.CodigoError = 190, .Status = -7, .MostrarCodigo = true},
       "Notice",
       "Aviso :  # 190\nStatus : -7",
       "aviso-codigo-en"},
      {1,
       {.CodigoError = 157},
       "Aviso",
       "No se puede establecer conexión con el servidor\nIntente nuevamente",
       "aviso-157-es"},
      {1, {.CodigoError = 25}, "Aviso", "", "aviso-25-es"},
  };
  for (const Case& c : cases) {
    const TMensajes m = Catalogue(c.idioma);
    TfrmMensajeError w(m, c.aviso);
    EXPECT_EQ(w.windowTitle(), "XAMU Web");
    // Fixed size and geometries pin the layout, so a change of fonts or of the form that moves a
    // control fails here and not only in the pictures.
    EXPECT_EQ(w.size(), QSize(381, 254));
    EXPECT_EQ(w.lblError->text().toStdString(), c.title);
    EXPECT_EQ(w.lblDescripcion->text().toStdString(), c.description) << c.picture;
    EXPECT_EQ(w.lblDescripcion->geometry(), QRect(17, 49, 321, 121));
    EXPECT_EQ(w.btnEmail->geometry(), QRect(213, 223, 75, 25));
    EXPECT_EQ(w.btnSalir->geometry(), QRect(294, 223, 75, 25));
    EXPECT_EQ(w.btnEmail->text().toStdString(), m.Correo);
    EXPECT_EQ(w.btnSalir->text().toStdString(), m.Cerrar);
    // With NoFocus, tabbing through the notice never lands on the e-mail button.
    EXPECT_EQ(w.btnEmail->focusPolicy(), Qt::NoFocus);
    // Both captions fit their buttons beside the image.
    for (QPushButton* b : {w.btnEmail, w.btnSalir})
      EXPECT_LE(b->sizeHint().width(), b->width() + 6) << b->text().toStdString();
    w.show();
    SaveScreenshot(w, c.picture);
    // An empty list means every visible button, edit box, progress bar and picture label of the
    // notice has an accessible name and role. A failure prints each offender as its class and
    // object name.
    EXPECT_EQ(xamu::testing::UnnamedControls(w), std::vector<std::string>{}) << c.picture;
  }
}

// The e-mail button wraps a caption too long for one line beside its image.
TEST_F(Ventanas, TheNoticesEmailButtonWrapsALongCaption) {
  TMensajes m = Catalogue(1);
  m.Correo = "Enviar por correo";
  TfrmMensajeError w(m, {.CodigoError = 24});
  // The caption is wrapped by putting newlines in place of spaces. Joined back with spaces, it
  // must equal the catalogue text, so no word is lost or altered.
  const QStringList lines = w.btnEmail->text().split('\n');
  EXPECT_EQ(lines.join(' ').toStdString(), m.Correo);
  EXPECT_GT(lines.size(), 1);
  for (const QString& line : lines) {
    // Each line must fit in what is left of the 75-pixel button once its icon's width is taken
    // away.
    EXPECT_LE(w.btnEmail->fontMetrics().horizontalAdvance(line),
              w.btnEmail->width() - w.btnEmail->iconSize().width())
        << line.toStdString();
  }
  // The accessible name keeps the unwrapped caption, so a screen reader reads it without the
  // breaks.
  EXPECT_EQ(w.btnEmail->accessibleName().toStdString(), m.Correo) << "read in one line";
  // Wrapping adds lines of text but leaves the button's place and size as they were.
  EXPECT_EQ(w.btnEmail->geometry(), QRect(213, 223, 75, 25));
  w.show();
  SaveScreenshot(w, "aviso-correo-largo");
}

TEST_F(Ventanas, QtsOwnTextsSpeakTheSystemsLanguage) {
  const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
  {
    TraduccionesDeQt espanol(QLocale("es_MX"));
    // Building the object loads the translations, but Qt's texts change only once Instalar is
    // called.
    EXPECT_EQ(yes(), "&Yes") << "read, not yet installed";
    espanol.Instalar();
    // Fails, naming the package it needs, when Qt's Spanish translation files are not found on the
    // machine.
    ASSERT_TRUE(espanol.Cargadas()) << "qt6-translations-l10n";
    EXPECT_EQ(yes(), QString::fromUtf8("&Sí"));
  }
  // Leaving the scope takes the translator out again, so Qt's own English texts return.
  EXPECT_EQ(yes(), "&Yes") << "removed with the object";
  TraduccionesDeQt ingles(QLocale("en_US"));
  ingles.Instalar();
  EXPECT_EQ(yes(), "&Yes");
}

TEST_F(Ventanas, TheApplicationsIconIsDrawnWithoutTheTheme) {
  const QIcon icon = IconoAplicacion();
  ASSERT_FALSE(icon.isNull());
  EXPECT_FALSE(icon.pixmap(32, 32).isNull());
}

TEST_F(Ventanas, EscOrCloseEndsTheNoticeAndTheMailButtonLeavesItOpen) {
  const TMensajes m = Catalogue(1);
  std::string link;
  // AbrirEnlace returns a reference to the opener the form calls. It is replaced here so that the
  // mail button records its link instead of opening it.
  TfrmMensajeError::AbrirEnlace() = [&](const std::string& l) { link = l; };
  bool open_after_mail = false;
  // Runs on the event loop while MostrarAvisoEnVentana's modal run is going. The mail click must
  // leave the notice visible, and only the Esc that follows closes it.
  WhenModalOpens([&](QWidget* w) {
    auto* notice = static_cast<TfrmMensajeError*>(w);
    notice->btnEmail->click();
    open_after_mail = notice->isVisible();
    QTest::keyClick(notice, Qt::Key_Escape);
  });
  // Returns once the notice is closed, so the checks below see what the answer recorded.
  MostrarAvisoEnVentana(
      m, {.CodigoError = 24, .NombreCliente = "Banco", .IDCliente = 17, .IDUsuario = -3});
  EXPECT_TRUE(open_after_mail);
  // The link carries the Spanish description of code 24 together with the client's name and IDs,
  // so the mail holds what the user saw.
  EXPECT_EQ(link, EnlaceCorreoSoporte("No se puede grabar información.\nRevise configuración de "
                                      "seguridad y espacio en disco.",
                                      "Banco", 17, -3));

  WhenModalOpens([](QWidget* w) { static_cast<TfrmMensajeError*>(w)->btnSalir->click(); });
  MostrarAvisoEnVentana(m, {.CodigoError = 25});  // returns: the test goes on
  // Cleared because the opener captured `link` by reference, and `link` dies with this test.
  TfrmMensajeError::AbrirEnlace() = nullptr;
}

// Filled from inside the open dialog before the key is sent, and read by the caller once
// MessageDlg has returned.
struct DialogAnswer {
  QString title;
  std::vector<QString> captions;
  int width = 0;
  std::vector<std::string> unnamed;  // controls a screen reader could not name
};

// Shows the dialog, records it, then sends `key` (with `modifiers`) or closes it.
int Dialog(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons, int key,
           DialogAnswer& seen, const std::string& picture = "",
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // `seen` is captured by reference. This is valid because the answer runs inside MessageDlg's
  // modal loop, before Dialog returns.
  WhenModalOpens([&, key, modifiers, picture](QWidget* w) {
    seen.title = w->windowTitle();
    seen.width = w->width();
    for (QPushButton* b : w->findChildren<QPushButton*>()) seen.captions.push_back(b->text());
    seen.unnamed = xamu::testing::UnnamedControls(*w);
    if (!picture.empty()) SaveScreenshot(*w, picture);
    // Key 0 closes the window without any button. In the en_US case this gives 2, where Return on
    // the same OK box gives 1.
    if (key == 0) {
      w->close();
    } else {
      // Sent to the focused widget when there is one, so Return reaches the default button and
      // Alt+N reaches its mnemonic as typed keys would.
      QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, static_cast<Qt::Key>(key),
                      modifiers);
    }
  });
  return TCustomDialog::MessageDlg(text, type, buttons);
}

TEST_F(Ventanas, TheMessageDialogSpeaksTheSystemsLanguageWithItsButtonsAndKeys) {
  using B = TMsgDlgBtn;
  struct Case {
    const char* lang;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    int key;
    Qt::KeyboardModifiers modifiers;
    int result;
    QString title;
    std::vector<QString> captions;
    const char* picture;
  };
  // pt_BR has no catalogue of its own and gets the English title. Yes and No show as "&Si", "&No"
  // whichever order the set lists them in. mtCustom takes the display name set in App() as its
  // title.
  const Case cases[] = {
      {"es_MX.UTF-8",
       TMsgDlgType::mtError,
       {B::mbOK},
       Qt::Key_Return,
       Qt::NoModifier,
       1,
       "Aviso",
       {"OK"},
       "dialogo-error-es"},
      {"es_ES.UTF-8",
       TMsgDlgType::mtError,
       {B::mbOK},
       Qt::Key_Escape,
       Qt::NoModifier,
       1,
       "Aviso",
       {"OK"},
       ""},
      {"en_US.UTF-8",
       TMsgDlgType::mtError,
       {B::mbOK},
       0,
       Qt::NoModifier,
       2,
       "Notice",
       {"OK"},
       "dialogo-error-en"},
      {"pt_BR.UTF-8",
       TMsgDlgType::mtWarning,
       {B::mbOK},
       Qt::Key_Return,
       Qt::NoModifier,
       1,
       "Warning",
       {"OK"},
       ""},
      {"es_MX.UTF-8",
       TMsgDlgType::mtConfirmation,
       {B::mbNo, B::mbYes},
       Qt::Key_Return,
       Qt::NoModifier,
       6,
       "Confirmar",
       {"&Si", "&No"},
       "dialogo-si-no-es"},
      {"es_MX.UTF-8",
       TMsgDlgType::mtConfirmation,
       {B::mbYes, B::mbNo},
       Qt::Key_Escape,
       Qt::NoModifier,
       7,
       "Confirmar",
       {"&Si", "&No"},
       ""},
      {"es_MX.UTF-8",
       TMsgDlgType::mtConfirmation,
       {B::mbYes, B::mbNo},
       Qt::Key_N,
       Qt::AltModifier,
       7,
       "Confirmar",
       {"&Si", "&No"},
       ""},
      {"en_US.UTF-8",
       TMsgDlgType::mtInformation,
       {B::mbOK, B::mbCancel, B::mbRetry},
       Qt::Key_Escape,
       Qt::NoModifier,
       2,
       "Information",
       {"OK", "Cancel", "&Retry"},
       ""},
      {"en_US.UTF-8",
       TMsgDlgType::mtCustom,
       {B::mbAbort, B::mbRetry, B::mbIgnore},
       Qt::Key_Return,
       Qt::NoModifier,
       4,
       "Xamu Launcher",
       {"&Abort", "&Retry", "&Ignore"},
       "dialogo-custom-en"},
  };
  for (const Case& c : cases) {
    // Set before each dialog, so each case's language is the one in force when its dialog is
    // built.
    setenv("LC_ALL", c.lang, 1);
    DialogAnswer seen;
    EXPECT_EQ(Dialog("No se pudo leer la configuración.", c.type, c.buttons, c.key, seen, c.picture,
                     c.modifiers),
              c.result)
        << c.lang << " " << c.captions.front().toStdString();
    EXPECT_EQ(seen.title, c.title) << c.lang;
    EXPECT_EQ(seen.captions, c.captions) << c.lang;
    EXPECT_EQ(seen.unnamed, std::vector<std::string>{}) << c.lang << ": for screen readers";
  }
  // Unset so that later tests run in the suite's own language.
  unsetenv("LC_ALL");
}

TEST_F(Ventanas, ALongTextIsWrappedWithinHalfTheScreen) {
  DialogAnswer seen;
  std::string text;
  // The sentence has 45 characters, so 60 copies make 2700 characters, far wider than a screen on
  // one line.
  for (int i = 0; i < 60; ++i) text += "Una explicación bastante larga del problema. ";
  Dialog(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, Qt::Key_Return, seen, "dialogo-largo");
  const int half = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
  // Allows 120 pixels beyond half the available width for the icon and margins. For example, on a
  // 1920-pixel screen the limit is 960 + 120 = 1080.
  EXPECT_LE(seen.width, half + 120) << "the text at most half the screen, plus the icon";
}

// A worker that reports each packet is not held by the window: its progress is handed over and
// it goes on, while the window's thread is busy elsewhere; the window then shows every change
// in order.
TEST_F(Ventanas, AWorkersProgressIsHandedOverWithoutWaitingAndInOrder) {
  const TMensajes m = Catalogue(1);
  std::vector<std::string> seen;
  // The two callbacks record, in one list, each progress text and each percentage the window would
  // show.
  InterfazQt ui(
      m, [&](const std::string& t) { seen.push_back(t); },
      [&](int p) { seen.push_back(std::to_string(p)); });
  std::promise<void> reported;
  std::future<void> progress_done = reported.get_future();
  // Calls both setters 1000 times from a thread that is not the window's.
  std::thread worker([&] {
    for (int i = 0; i < 1000; ++i) {
      ui.EstablecerTextoProgreso("Paquete " + std::to_string(i));
      ui.EstablecerProgreso(i % 100);
    }
    reported.set_value();
  });
  // This thread takes no event meanwhile: a worker that waited for the window would not end.
  const bool without_waiting =
      progress_done.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  EXPECT_TRUE(without_waiting) << "the worker waited for the window to take its progress";
  // Only needed after a timeout: events are run so that a held worker can finish and join does not
  // hang.
  while (progress_done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  worker.join();
  // Delivers the updates the worker handed over, which were queued for this thread.
  QCoreApplication::processEvents();
  ASSERT_EQ(seen.size(), 2000u);
  for (int i = 0; i < 1000; ++i) {
    // Text and percentage alternate in the order they were sent. For example, i = 250 gives
    // "Paquete 250" then "50".
    ASSERT_EQ(seen[2 * i], "Paquete " + std::to_string(i));
    ASSERT_EQ(seen[2 * i + 1], std::to_string(i % 100));
  }
}

TEST_F(Ventanas, AWorkerWaitsForItsNoticeWhileTheTimerKeepsTicking) {
  const TMensajes m = Catalogue(1);
  std::vector<std::string> texts;
  InterfazQt ui(
      m, [&](const std::string& t) { texts.push_back(t); }, [](int) {});
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(10);
  std::atomic<bool> returned{false};
  int ticks_when_closed = -1;
  WhenModalOpens([&](QWidget* w) {
    // Closed only once the timer has ticked a few times under the open notice.
    auto* closer = new QTimer(w);
    QObject::connect(closer, &QTimer::timeout, [&, w, closer] {
      // Waits for 5 ticks of the 10 ms timer, which is at least about 50 ms with the notice open,
      // before pressing Esc.
      if (ticks < 5) return;
      closer->stop();
      // MostrarAviso from the worker must still be blocked while the notice is open.
      EXPECT_FALSE(returned) << "the worker is still waiting";
      ticks_when_closed = ticks;
      QTest::keyClick(w, Qt::Key_Escape);
    });
    closer->start(5);
  });
  std::thread worker([&] {
    ui.EstablecerTextoProgreso("Sincronizando");
    ui.MostrarAviso({.CodigoError = 24});
    returned = true;
  });
  while (!returned) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  EXPECT_GE(ticks_when_closed, 5);
  // Only the text the worker set before the notice appears; the notice adds none.
  EXPECT_EQ(texts, std::vector<std::string>{"Sincronizando"});
  ui.EstablecerTextoProgreso("en la ventana");  // from the user-interface thread: at once
  EXPECT_EQ(texts.back(), "en la ventana");
}

// Last: once the application has been told to end, no later event loop runs in this process.
TEST_F(Ventanas, ANoticeThatEndsTheApplicationEndsItsEventLoop) {
  const TMensajes m = Catalogue(2);
  QEventLoop loop;
  bool shown = false;
  // Posted so that the notice opens inside loop.exec() and its end has a running loop to reach.
  QTimer::singleShot(0, [&] {
    WhenModalOpens([&](QWidget* w) {
      shown = true;
      QTest::keyClick(w, Qt::Key_Escape);
    });
    MostrarAvisoEnVentana(m, {.CodigoError = 157, .SalirAlCerrar = true});
  });
  // A fallback exit with 1 after 5 s, so a quit that never arrives fails the check instead of
  // hanging the test.
  QTimer::singleShot(5000, &loop, [&] { loop.exit(1); });
  EXPECT_EQ(loop.exec(), 0) << "the application's end reaches every loop";
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace xamu::ui
