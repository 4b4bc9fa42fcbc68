/*
 * Paints a colour wheel as vertical stripes across a fixed-size window and lays three centred
 * labels over it. The constructor switches the Version command off and closeEvent switches it on
 * again, so the command stays off while the window is open. paintEvent takes its boxes from the
 * labels' geometry, so a label that is moved or resized takes its box along.
 */
#include "app/openscre.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>

#include "platform/twips.h"

using platform::Px;

namespace {

// One colour ramp step; a component of 256 shows as 255.
int Clamp255(int v) { return v > 255 ? 255 : v; }

}  // namespace

OpenScreen::OpenScreen(services::MainServices& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName("OpenScreen");
    setWindowTitle("VI Razezid Avaded");
    services_.SetCommandEnabled(services::Command::Version, false);
    setFixedSize(Px(7755) - 8, Px(5085) - 30);  // the inner area of a 7755 x 5085 window

    const QFont serif = TextFont();

    logo_ = new QLabel(this);
    logo_->setObjectName("Logo");
    QFont big = serif;
    big.setPointSize(26);
    big.setBold(true);
    logo_->setFont(big);
    logo_->setText("VOZE");
    logo_->setAlignment(Qt::AlignCenter);
    logo_->setFixedSize(Px(3000), Px(900));

    label1_ = new QLabel(this);
    label1_->setObjectName("Label1");
    QFont f = serif;
    f.setPointSize(12);
    label1_->setFont(f);
    label1_->setAlignment(Qt::AlignCenter);
    label1_->setText("VI Razezid Avaded\nGeneral Ledger\nVersion 1.31");
    label1_->setFixedSize(Px(4200), Px(1150));

    label2_ = new QLabel(this);
    label2_->setObjectName("Label2");
    QFont small = serif;
    small.setPointSize(10);
    label2_->setFont(small);
    label2_->setAlignment(Qt::AlignCenter);
    label2_->setText("Books for the small business:\nchart of accounts, transactions, statements,\n"
                     "bank reconciliation and year-end close.\n\nPress F1 in any window for help.");
    label2_->setFixedSize(Px(4800), Px(1500));

    // The left edge comes from width() in pixels, while top is in twips. The window and the label
    // must have their fixed sizes before this runs, or the label lands off centre.
    auto centre = [this](QWidget* w, int top) { w->move((width() - w->width()) / 2, Px(top)); };
    centre(logo_, 300);
    centre(label1_, 1400);
    centre(label2_, 2850);

    // Top of the main window, centred across it.
    if (QWidget* main = services_.MainWindow()) move((main->width() - Px(7755)) / 2 - Px(60), 0);
}

QFont OpenScreen::TextFont()
{
    QFont serif("Liberation Serif");
    serif.setStyleHint(QFont::Serif);
    return serif;
}

void OpenScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Six ramps of (red, green, blue), one component moving between 0 and 256 each.
    const int step = 16;
    const int perRamp = 256 / step + 1;
    const int stripes = 1542 / step;
    const double w = static_cast<double>(width()) / stripes;
    int i = 0;
    for (int ramp = 0; ramp < 6; ++ramp) {
        // The last of the 17 steps is left out because the next ramp starts with it: step 16 of
        // ramp 0 would be (255, 255, 0), and ramp 1 opens with down = 256, shown as 255, the same
        // yellow. That leaves 6 x 16 = 96 stripes, just what 1542 / 16 gives.
        for (int k = 0; k < perRamp - 1 && i < stripes; ++k, ++i) {
            const int up = Clamp255(k * step), down = Clamp255(256 - k * step);
            QColor c;
            switch (ramp) {
            case 0: c = QColor(255, up, 0); break;
            case 1: c = QColor(down, 255, 0); break;
            case 2: c = QColor(0, 255, up); break;
            case 3: c = QColor(0, down, 255); break;
            case 4: c = QColor(up, 0, 255); break;
            default: c = QColor(255, 0, down); break;
            }
            // w is seldom a whole number, so a stripe is drawn one pixel too wide; the next one
            // covers the excess and no gap shows.
            p.fillRect(QRectF(i * w, 0, w + 1, height()), c);
        }
    }
    // Boxes behind the texts: the pen colour ANDed with the wheel beneath, no outline.
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    for (QWidget* w2 : {static_cast<QWidget*>(logo_), static_cast<QWidget*>(label1_), static_cast<QWidget*>(label2_)})
        p.drawRect(w2->geometry().adjusted(-6, -4, 6, 4));
    // Normal blending must be back before the next brush, whose alpha of 215 out of 255 lets about
    // a sixth of the wheel show through.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setBrush(QColor(255, 255, 240, 215));
    for (QWidget* w2 : {static_cast<QWidget*>(logo_), static_cast<QWidget*>(label1_), static_cast<QWidget*>(label2_)})
        p.drawRoundedRect(w2->geometry().adjusted(-6, -4, 6, 4), 4, 4);
}

void OpenScreen::closeEvent(QCloseEvent* event)
{
    services_.SetCommandEnabled(services::Command::Version, true);
    event->accept();
}
