#pragma once

#include <QLocale>
#include <QTranslator>

namespace xamu::ui {

// Qt's own texts (the question box's Yes and No, the edit boxes' context menu, the standard
// dialogs) in the language of `locale`, from Qt's translations (qt6-translations-l10n),
// while the object lives. Without a translation for that language Qt speaks English.
// Created and destroyed on the user-interface thread, after the application object.
class TraduccionesDeQt {
 public:
  explicit TraduccionesDeQt(const QLocale& locale = QLocale::system());
  ~TraduccionesDeQt();
  TraduccionesDeQt(const TraduccionesDeQt&) = delete;
  TraduccionesDeQt& operator=(const TraduccionesDeQt&) = delete;

  bool Cargadas() const { return cargadas_; }

 private:
  QTranslator traductor_;
  bool cargadas_ = false;
};

}  // namespace xamu::ui
