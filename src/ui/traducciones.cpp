/*
 * Loads Qt's own translation for the locale and installs it at once in the constructor. The
 * destructor removes it only if both loading and installing succeeded.
 */
#include "ui/traducciones.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace xamu::ui {

TraduccionesDeQt::TraduccionesDeQt(const QLocale& locale) {
  cargadas_ =
      traductor_.load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(&traductor_);
}

TraduccionesDeQt::~TraduccionesDeQt() {
  if (cargadas_) QCoreApplication::removeTranslator(&traductor_);
}

}  // namespace xamu::ui
