/*
 * Shows a finished report in a window while holding just the lines in view. Layout derives the
 * line height, the number of visible lines and the scroll range from the window size; Redraw then
 * reads that many lines from topLine_ on. A change of the scroll bar runs ScrollTo, which updates
 * shown_ and the picture and then informs the screen reader. Row 0 of shown_ corresponds to file
 * line topLine_, and painting, scrolling and accessibility rely on that.
 */
#include "reports/viewfrm.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <cmath>

#include "dialogs/calcfrm.h"
#include "dialogs/windowkeys.h"
#include "platform/programfile.h"
#include "platform/screenfit.h"
#include "platform/text1252.h"
#include "platform/twips.h"
#include "reports/viewaccessible.h"

namespace reports {

// The picture the lines are drawn on. It paints the lines the preview holds; it never
// reads the file itself.
class ViewPic : public QWidget {
public:
    explicit ViewPic(ViewFrm* owner) : QWidget(owner), owner_(owner)
    {
        // A screen reader reads the lines through reports/viewaccessible.h.
        setObjectName("ViewPic");
        // Qt no longer clears the background, so paintEvent has to fill the whole exposed area
        // itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
        QFont f("Courier New");
        f.setPointSizeF(8.25);
        f.setStyleHint(QFont::TypeWriter);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), Qt::white);
        p.setPen(Qt::black);
        const int h = owner_->linePixels_;
        const int ascent = fontMetrics().ascent();
        const int firstRow = std::max(0, event->rect().top() / h);
        // Rows are limited to the lines held, which may be fewer than fit near the end of the
        // file. With no lines, lastRow is -1 and the loop does not run.
        const int lastRow = std::min(static_cast<int>(owner_->shown_.size()) - 1, event->rect().bottom() / h);
        for (int row = firstRow; row <= lastRow; ++row)
            p.drawText(2, row * h + ascent, owner_->shown_[static_cast<std::size_t>(row)]);
    }

private:
    ViewFrm* owner_;
};

ViewFrm::ViewFrm(services::MainServices& services, const std::filesystem::path& file, std::vector<std::int64_t> offsets,
                 QWidget* parent)
    : QWidget(parent, Qt::Window), services_(services)
{
    // Closing the window also deletes it, so it must be created with new and not used after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    const QString program = QFileInfo(platform::ProgramFile()).baseName();
    setWindowTitle((program.isEmpty() ? QString("VOZE") : program) + " Print to Screen");
    pic_ = new ViewPic(this);
    ClaimPicture(pic_);
    vscroll_ = new QScrollBar(Qt::Vertical, this);
    vscroll_->setAccessibleName("Report line");
    // The reader must be open before Layout, which needs the line count for the scroll range.
    reader_.Open(file, std::move(offsets));
    // The whole free area of the screen the main window is on, frame included.
    QScreen* screen = services.MainWindow() ? services.MainWindow()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // The frame's corner at the area's corner (move places a window by its frame);
        // KeepOnScreen takes off what the frame needs.
        resize(screen->availableGeometry().size());
        move(screen->availableGeometry().topLeft());
        platform::KeepOnScreen(this, screen);
    } else {
        resize(800, 600);
    }
    // Qt delivers no resize event to a window not yet shown, so the first Layout and Redraw are
    // called here.
    Layout();
    connect(vscroll_, &QScrollBar::valueChanged, this, &ViewFrm::ScrollTo);
    Redraw();
}

ViewFrm::~ViewFrm() { reader_.Close(); }

void ViewFrm::Layout()
{
    const int w = width(), h = std::max(1, height() - platform::Px(400));
    pic_->setGeometry(0, 0, w, h);
    const int barWidth = platform::Px(360);
    vscroll_->setGeometry(w - barWidth, 0, barWidth, h);
    linePixels_ = std::max(1, QFontMetrics(pic_->font()).height());
    // Rounds to the nearest line: at 15 pixels each, 607 gives 40 and 610 gives 41, the last one
    // partly cut off.
    visibleLines_ = std::max(1, static_cast<int>(std::lround(static_cast<double>(h) / linePixels_)));
    const int count = reader_.LineCount();
    int maximum = count - visibleLines_;
    // 100 lines with 40 visible give a maximum of 60. A report that fits, say 30 lines, gets 29
    // instead, so its last line can still be scrolled to the top.
    if (maximum < 1) maximum = count - 1;
    // Lowering the range can change the bar's value and run ScrollTo at once, so linePixels_ and
    // visibleLines_ must already be set.
    vscroll_->setRange(0, std::max(0, maximum));
    vscroll_->setSingleStep(1);
    // Leaves two lines of overlap between pages.
    vscroll_->setPageStep(std::max(1, visibleLines_ - 2));
}

void ViewFrm::Redraw()
{
    shown_.clear();
    for (const auto& line : reader_.ReadLines(topLine_, visibleLines_)) shown_.push_back(platform::FromAnsi(line));
    pic_->update();
}

void ViewFrm::ScrollTo(int value)
{
    ScrollLines(value);
    NotifyTopLine(pic_);
}

void ViewFrm::ScrollLines(int value)
{
    const int d = topLine_ - value;
    topLine_ = value;
    if (std::abs(d) > 1) {
        Redraw();
        return;
    }
    if (d == 0) return;
    // One line: the picture's pixels move and only the line coming into view is read.
    if (d == 1) {
        auto line = reader_.ReadLines(topLine_, 1);
        // An unreadable line is held as an empty one, so the rows below keep their places.
        shown_.insert(shown_.begin(), line.empty() ? QString() : platform::FromAnsi(line.front()));
        if (static_cast<int>(shown_.size()) > visibleLines_) shown_.pop_back();
    } else {
        if (!shown_.empty()) shown_.erase(shown_.begin());
        const int last = topLine_ + visibleLines_ - 1;
        if (last < reader_.LineCount()) {
            auto line = reader_.ReadLines(last, 1);
            if (!line.empty()) shown_.push_back(platform::FromAnsi(line.front()));
        }
    }
    // Exposes a strip one line high, which paintEvent fills from shown_; that is why shown_ is
    // updated first.
    pic_->scroll(0, d * linePixels_);
}

void ViewFrm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int before = visibleLines_;
    const QSize picBefore = pic_->size();
    Layout();
    // Skips reading the file again when the resize changed neither the picture nor the line count.
    if (visibleLines_ != before || pic_->size() != picBefore) Redraw();
}

void ViewFrm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Focus comes first, because NotifyTopLine stays silent while the bar lacks it.
    vscroll_->setFocus();
    NotifyTopLine(pic_);
}

void ViewFrm::keyPressEvent(QKeyEvent* event)
{
    if (dialogs::HelpOrCalculatorKey(*event, this, services_, dialogs::kNoHelpTopic)) return;
    switch (event->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Keys that reach the window while the bar lacks the focus still scroll.
        QCoreApplication::sendEvent(vscroll_, event);
        return;
    default: QWidget::keyPressEvent(event);
    }
}

}  // namespace reports
