/*
 * Holds the helpers the launcher's Qt windows share: a solid background fill, a fixed-size image
 * button that takes no focus, and a caption wrapper. The wrapper measures each word in the
 * button's own font against the room left beside its icon, and breaks the caption into lines to
 * fit.
 */
#include "ui/qt/ventana.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace xamu::ui {

void PintarFondo(QWidget& widget, const QColor& colour) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, colour);
  widget.setPalette(palette);
  // Without auto-fill the palette's Window colour is not painted behind the widget.
  widget.setAutoFillBackground(true);
}

QPushButton* BotonConImagen(QWidget* parent, const QIcon& icon, const QString& caption, int left,
                            int top) {
  auto* b = new QPushButton(icon, caption, parent);
  // The button is always 75 by 25 pixels; CaptionConAjuste measures its room from this width.
  b->setGeometry(left, top, 75, 25);
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  return b;
}

void CaptionConAjuste(QPushButton& button, const QString& caption) {
  QStyleOptionButton option;
  option.initFrom(&button);
  const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, &option, &button);
  // The room is the width less the icon, a gap of 4 and a margin on each side: a 75-pixel button
  // with a 16-pixel icon and a margin of 6 leaves 75 - 16 - 4 - 12 = 43 pixels.
  const int room = button.width() - button.iconSize().width() - 4 - 2 * margin;
  const QFontMetrics metrics = button.fontMetrics();
  QStringList lines;
  for (const QString& word : caption.split(' ', Qt::SkipEmptyParts)) {
    // A word joins the current line only if the line with it still fits; a word wider than the
    // room still gets a line of its own, so no word is dropped.
    if (!lines.isEmpty() && metrics.horizontalAdvance(lines.back() + ' ' + word) <= room) {
      lines.back() += ' ' + word;
    } else {
      lines.push_back(word);
    }
  }
  button.setText(lines.join('\n'));
  button.setAccessibleName(caption);
}

}  // namespace xamu::ui
