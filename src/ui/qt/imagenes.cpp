/*
 * Draws the windows' button images and the application icon in code as vector shapes. Each public
 * function hands a drawing lambda to Dibujar. Dibujar renders it into transparent 16 and 32 pixel
 * pixmaps, scaled from one 16-unit space, and gathers them in one QIcon. IconoAplicacion prefers
 * the desktop theme's icon.
 */
#include "ui/qt/imagenes.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace xamu::ui {
namespace {

// An icon holding the drawing at 16 and 32 pixels; `draw` paints in a 16 x 16 space.
QIcon Dibujar(const std::function<void(QPainter&)>& draw) {
  QIcon icon;
  for (const int size : {16, 32}) {
    QPixmap pixmap(size, size);
    // Filled transparent first, so whatever the shapes leave unpainted shows the button behind it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The scale is 1 for 16 pixels and 2 for 32, so the same coordinates fill either pixmap.
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

QIcon ImagenCorreo() {
  return Dibujar([](QPainter& p) {
    p.setPen(QPen(QColor(40, 70, 130), 1.0));
    p.setBrush(QColor(250, 246, 232));
    // Half-unit positions put the 1-pixel outline on pixel centres, which keeps it sharp at 16
    // pixels.
    p.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 1, 1);
    QPainterPath flap;
    flap.moveTo(1.5, 3.5);
    flap.lineTo(8, 9);
    flap.lineTo(14.5, 3.5);
    p.setBrush(Qt::NoBrush);
    p.drawPath(flap);
  });
}

QIcon ImagenCerrar() {
  return Dibujar([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
  });
}

QIcon ImagenAceptar() {
  return Dibujar([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 140, 60));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(4.8, 8.3);
    tick.lineTo(7.2, 10.6);
    tick.lineTo(11.3, 5.6);
    p.drawPath(tick);
  });
}

QIcon IconoAplicacion() {
  // The desktop's theme has the packaged icon; a build run in place draws the same.
  return QIcon::fromTheme(
      "xamu-launcher", Dibujar([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x00, 0x00, 0x80));
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2.5, 2.5);
        QPainterPath line;
        line.moveTo(3, 12);
        line.lineTo(6, 8.5);
        line.lineTo(8.5, 10);
        line.lineTo(13, 4.5);
        p.setPen(QPen(QColor(0xE9, 0xE9, 0xE9), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(line);
      }));
}

}  // namespace xamu::ui
