/*
 * A line edit that admits only characters of a fixed set, typed one key at a time. Shortcuts,
 * pasting, dropping and undo are shut off, while caret movement and the deletion keys reach
 * QLineEdit unchanged.
 */
#include "ui/qt/edicion_filtrada.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>
#include <memory>

namespace xamu::ui {

EdicionFiltrada::EdicionFiltrada(std::u16string_view permitidos, QWidget* parent)
    : QLineEdit(parent),
      permitidos_(
          QString::fromUtf16(permitidos.data(), static_cast<qsizetype>(permitidos.size()))) {
  setAcceptDrops(false);
}

void EdicionFiltrada::keyPressEvent(QKeyEvent* event) {
  // The shortcuts that reach the clipboard or change the text without typing it.
  for (const auto key : {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Copy,
                         QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll,
                         QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord}) {
    // Checked before the key switch, so a word deletion such as Ctrl+Backspace is swallowed rather
    // than passed on as Backspace.
    if (event->matches(key)) return;
  }
  switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
      QLineEdit::keyPressEvent(event);
      return;
    default:
      break;
  }
  const QString text = event->text();
  const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
  // With the set "0123456789", "5" passes and "a" is dropped; any key held with Control is
  // dropped, and a key with no text passes only without Control.
  const bool allowed =
      text.isEmpty()
          ? !control
          : !control && std::ranges::all_of(text, [&](QChar c) { return permitidos_.contains(c); });
  if (allowed) QLineEdit::keyPressEvent(event);
}

void EdicionFiltrada::contextMenuEvent(QContextMenuEvent* event) {
  std::unique_ptr<QMenu> menu(createStandardContextMenu());
  for (QAction* action : menu->actions()) {
    // These are the object names of Qt's standard menu actions; copy and select-all stay enabled.
    if (action->objectName() == "edit-paste" || action->objectName() == "edit-cut" ||
        action->objectName() == "edit-undo" || action->objectName() == "edit-redo") {
      action->setEnabled(false);
    }
  }
  menu->exec(event->globalPos());
}

}  // namespace xamu::ui
