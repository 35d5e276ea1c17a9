// The floor under the launcher's start-up: a Qt Widgets program that shows a window of the
// launcher's size and ends once the window has been painted. With "--stay MS" it stays that
// long after the paint, so that a screen scraper sees the window.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <string>

namespace {

class Window : public QWidget {
 public:
  explicit Window(int stay_ms) : stay_ms_(stay_ms) { setFixedSize(504, 224); }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QWidget::paintEvent(event);
    if (!painted_) QTimer::singleShot(stay_ms_, qApp, &QCoreApplication::quit);
    painted_ = true;
  }

 private:
  int stay_ms_;
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int stay_ms = argc > 2 && std::strcmp(argv[1], "--stay") == 0 ? std::stoi(argv[2]) : 0;
  Window window(stay_ms);
  window.setWindowTitle("Xamu Launcher");
  window.show();
  return QApplication::exec();
}
