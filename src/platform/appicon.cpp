#include "platform/appicon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <array>

namespace platform {

namespace {

constexpr std::array<int, 6> kSizes{16, 24, 32, 48, 64, 128};

QPixmap DrawBook(int size)
{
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
    return pm;
}

// The icon's sizes drawn when first asked for: each size costs a font of its own, and a
// title bar or a menu asks for the smallest alone. A request is answered from the sizes
// drawn so far, among them always the one that the icon with all six would choose: for 16
// x 16 device pixels or less that is the 16 pixel size (the smallest that is large
// enough); for anything else every size is drawn first.
class BookIcon : public QIconEngine {
public:
    BookIcon() = default;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        Need(rect.size() * ratio);
        drawn_.paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        Need(size);
        return drawn_.actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        Need(size);
        return drawn_.pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int size : kSizes) sizes.append(QSize(size, size));
        return sizes;
    }
    QString key() const override { return QStringLiteral("BookIcon"); }
    QIconEngine* clone() const override { return new BookIcon(*this); }

private:
    BookIcon(const BookIcon&) = default;

    // For a pixmap of this many device pixels (QIcon asks at a device pixel ratio above 1
    // for one of the size times the ratio, and chooses among the sizes as at 1).
    void Need(const QSize& pixels)
    {
        if (pixels.width() <= kSizes.front() && pixels.height() <= kSizes.front()) {
            Draw(kSizes.front());
            return;
        }
        for (int size : kSizes) Draw(size);
    }
    void Draw(int size)
    {
        if (!drawn_.availableSizes().contains(QSize(size, size))) drawn_.addPixmap(DrawBook(size));
    }

    QIcon drawn_;
};

}  // namespace

QIcon NewAppIcon() { return QIcon(new BookIcon); }

// Made once: every window of the program carries it.
QIcon AppIcon()
{
    static const QIcon icon = NewAppIcon();
    return icon;
}

}  // namespace platform
