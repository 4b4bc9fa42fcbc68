#include "platform/appicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace platform {

namespace {

QIcon DrawnIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size / 32.0;
        // The book: a dark green cover with light pages at the right edge.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 236, 220));
        p.drawRoundedRect(QRectF(7 * s, 3 * s, 22 * s, 27 * s), 2 * s, 2 * s);
        p.setBrush(QColor(22, 110, 64));
        p.drawRoundedRect(QRectF(3 * s, 2 * s, 23 * s, 27 * s), 2.5 * s, 2.5 * s);
        p.setBrush(QColor(14, 78, 45));
        p.drawRect(QRectF(3 * s, 2 * s, 3 * s, 27 * s));
        QFont f("Liberation Serif");
        f.setBold(true);
        f.setPixelSize(qMax(8, int(18 * s)));
        p.setFont(f);
        p.setPen(QColor(250, 214, 92));
        p.drawText(QRectF(6 * s, 4 * s, 20 * s, 22 * s), Qt::AlignCenter, "V");
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace

// Drawn once: every window of the program carries it.
QIcon AppIcon()
{
    static const QIcon icon = DrawnIcon();
    return icon;
}

}  // namespace platform
