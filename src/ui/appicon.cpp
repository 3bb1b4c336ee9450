#include "ui/appicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Draws the motor on a 32 × 32 grid scaled to the pixmap's size: a can with
// a flange and a shaft, seen from the side, and a red arrow bending round
// the shaft end for the rotation.
QPixmap drawMotor(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);

    const QColor outline(40, 40, 48);
    painter.setPen(QPen(outline, 1.2));

    // Shaft.
    painter.setBrush(QColor(200, 200, 205));
    painter.drawRect(QRectF(22.0, 14.0, 8.0, 4.0));

    // Flange.
    painter.setBrush(QColor(90, 96, 110));
    painter.drawRect(QRectF(19.0, 8.0, 3.5, 16.0));

    // Can, with a highlight along its upper edge and cooling ribs.
    QLinearGradient body(0.0, 7.0, 0.0, 25.0);
    body.setColorAt(0.0, QColor(120, 170, 230));
    body.setColorAt(0.35, QColor(50, 100, 180));
    body.setColorAt(1.0, QColor(20, 45, 95));
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(3.0, 7.0, 16.0, 18.0), 3.0, 3.0);

    painter.setPen(QPen(QColor(15, 35, 75), 0.8));
    for (double x = 7.0; x < 17.0; x += 3.0)
        painter.drawLine(QPointF(x, 9.0), QPointF(x, 23.0));

    // Rotation arrow round the shaft end.
    QPainterPath arc;
    arc.arcMoveTo(QRectF(20.0, 5.0, 11.0, 22.0), 120.0);
    arc.arcTo(QRectF(20.0, 5.0, 11.0, 22.0), 120.0, -200.0);
    painter.setPen(QPen(QColor(210, 30, 30), 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arc);

    const QPointF tip = arc.currentPosition();
    QPainterPath head;
    head.moveTo(tip + QPointF(-3.2, 0.6));
    head.lineTo(tip + QPointF(0.9, 1.6));
    head.lineTo(tip + QPointF(-0.6, -2.6));
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(210, 30, 30));
    painter.drawPath(head);

    return pixmap;
}

} // namespace

QIcon appIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(drawMotor(size));
    return icon;
}
