#pragma once
#include <QIcon>
#include <QProxyStyle>

namespace platform {

// The application's style with the program's icons: the menu button of every title bar (an
// open window's, or a maximised one's on the menu bar) shows the program's icon in place of
// the style's, and the style's own icons of title bars and tool bar extensions are read
// when they are first drawn instead of when their widget is made. Qt reads those from image
// files whose format it learns by loading every image-format plugin; the menu bar and every
// open window ask for theirs as they are made and most never draw one (the menu bar's
// overflow arrow shows only on a narrow window), and the main window would pay for those
// plugins before it first appears. Everything else is the style's own.
class ProgramStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Takes the style over (as QProxyStyle does); QApplication::setStyle then takes this.
    ProgramStyle(QStyle* style, QIcon programIcon);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    QIcon programIcon_;
};

}  // namespace platform
