#pragma once

#include <QLocale>
#include <QTranslator>

#include <future>

namespace xamu::ui {

// Qt's own texts (the question box's Yes and No, the edit boxes' context menu, the standard
// dialogs) in the language of `locale`, from Qt's translations (qt6-translations-l10n),
// installed by Instalar until the object is destroyed. Without a translation for that
// language Qt speaks English. The file is read on a thread of its own from the moment the
// object is made, so that it may be made before the application object and read while Qt
// starts. Made, installed and destroyed on the user-interface thread.
class TraduccionesDeQt {
 public:
  explicit TraduccionesDeQt(const QLocale& locale = QLocale::system());
  ~TraduccionesDeQt();
  TraduccionesDeQt(const TraduccionesDeQt&) = delete;
  TraduccionesDeQt& operator=(const TraduccionesDeQt&) = delete;

  // Waits for the reading and installs the texts; after the application object is made.
  void Instalar();
  bool Cargadas() const { return cargadas_; }

 private:
  QTranslator traductor_;
  std::future<bool> leidas_;  // the reading, which alone touches traductor_ until it is waited
  bool cargadas_ = false;
};

}  // namespace xamu::ui
