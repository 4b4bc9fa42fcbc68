#include "platform/programstyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>

namespace platform {

namespace {

// The standard icons put off: every style has them (the common style draws them from its
// own images), so that a put-off icon is never a null one.
bool PutOff(QStyle::StandardPixmap icon)
{
    switch (icon) {
    case QStyle::SP_ToolBarHorizontalExtensionButton:
    case QStyle::SP_ToolBarVerticalExtensionButton:
    case QStyle::SP_TitleBarMinButton:
    case QStyle::SP_TitleBarMaxButton:
    case QStyle::SP_TitleBarCloseButton:
    case QStyle::SP_TitleBarNormalButton:
    case QStyle::SP_TitleBarShadeButton:
    case QStyle::SP_TitleBarUnshadeButton:
    case QStyle::SP_TitleBarContextHelpButton: return true;
    default: return false;
    }
}

// A standard icon asked of the style the first time it is drawn or measured.
class LaterIcon : public QIconEngine {
public:
    LaterIcon(QStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, 1.0, mode, state);
    }
    // size in device pixels, as QIcon asks for it at a device pixel ratio above 1.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        if (!(scale > 1.0)) return pixmap(size, mode, state);
        return Icon().pixmap(QSize(qRound(size.width() / scale), qRound(size.height() / scale)), scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    QString iconName() override { return Icon().name(); }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("LaterIcon"); }
    QIconEngine* clone() const override { return new LaterIcon(*this); }

private:
    LaterIcon(const LaterIcon&) = default;

    const QIcon& Icon()
    {
        if (!read_) {
            read_ = true;
            if (style_) icon_ = style_->standardIcon(which_);
        }
        return icon_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    bool read_ = false;
    QIcon icon_;
};

}  // namespace

ProgramStyle::ProgramStyle(QStyle* style, QIcon programIcon) : QProxyStyle(style), programIcon_(std::move(programIcon)) {}

QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    if (icon == SP_TitleBarMenuButton) return programIcon_;
    if (option || !PutOff(icon)) return QProxyStyle::standardIcon(icon, option, widget);
    return QIcon(new LaterIcon(baseStyle(), icon));
}

}  // namespace platform
