#pragma once
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "services/mainservices.h"
#include "reports/screentext.h"

class QScrollBar;

namespace reports {

class ViewPic;

// The screen preview of a print run: the lines of "Temp.Txt" in a fixed-pitch font with a
// vertical scroll bar. Only the visible lines are ever read from the file, each from its
// recorded offset; a one-line scroll moves the picture's pixels and reads one line.
class ViewFrm : public QWidget {
    Q_OBJECT
public:
    ViewFrm(services::MainServices& services, const std::filesystem::path& file, std::vector<std::int64_t> offsets,
            QWidget* parent = nullptr);
    ~ViewFrm() override;

    int TopLine() const { return topLine_; }
    int VisibleLines() const { return visibleLines_; }
    int LinesRead() const { return reader_.LinesRead(); }
    const std::vector<QString>& Shown() const { return shown_; }
    QScrollBar* ScrollBar() const { return vscroll_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class ViewPic;
    void Layout();
    void Redraw();
    void ScrollTo(int value);
    void ScrollLines(int value);

    services::MainServices& services_;
    ScreenTextReader reader_;
    ViewPic* pic_ = nullptr;
    QScrollBar* vscroll_ = nullptr;
    std::vector<QString> shown_;  // the lines on the picture, from TopLine
    int topLine_ = 0;
    int linePixels_ = 1;
    int visibleLines_ = 1;
};

}  // namespace reports
