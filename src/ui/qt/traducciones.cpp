/*
 * Reads Qt's own translation for the locale on a thread started by the constructor, so the file
 * loads while the application object is made. Instalar then takes the result on the user-interface
 * thread and installs the translator only if the reading succeeded. The destructor waits for any
 * reading still running and removes the translator only if it was installed and an application
 * object still exists.
 */
#include "ui/qt/traducciones.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace xamu::ui {

// traductor_ is declared before leidas_, so it is built before the thread that loads it starts.
TraduccionesDeQt::TraduccionesDeQt(const QLocale& locale)
    : leidas_(std::async(std::launch::async, [this, locale] {
        return traductor_.load(locale, "qtbase", "_",
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath));
      })) {}

void TraduccionesDeQt::Instalar() {
  // get() leaves the future invalid, so a second call returns here instead of installing twice.
  if (!leidas_.valid()) return;
  cargadas_ = leidas_.get() && QCoreApplication::installTranslator(&traductor_);
}

TraduccionesDeQt::~TraduccionesDeQt() {
  // The reading may never have been taken by Instalar; waiting here keeps the thread off
  // traductor_ while the object is torn down.
  if (leidas_.valid()) leidas_.wait();
  // The application object may be gone first, and its translators with it.
  if (cargadas_ && QCoreApplication::instance() != nullptr) {
    QCoreApplication::removeTranslator(&traductor_);
  }
}

}  // namespace xamu::ui
