#pragma once
#include <QFont>
#include <QGlyphRun>
#include <QMarginsF>
#include <QRawFont>
#include <QSizeF>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

// A glyph of shaped text: its number in the font and its place, in device pixels.
struct PdfGlyph {
    quint32 index;
    QPointF at;
};

// A PDF file of text and thin lines, written for batch runs. Qt's PDF writer gives every
// glyph a text command of its own and costs more than all the rest of a year's reports;
// here a line of text is one TJ command. Text arrives already shaped by Qt (the glyph
// indexes and positions of a QGlyphRun, in device pixels) and is written in the font file
// Qt shaped it with, as a subset that keeps the glyph numbers, with the widths, metrics
// and Unicode map rounded as Qt's writer rounds them: the pages look the same and a
// reader extracts the same text. Finished pages are compressed and written by a thread of
// their own while the next ones are drawn.
class PdfPages {
public:
    // A document of pages of `paper` (points) whose drawing origin lies `margins` in from
    // the corner and whose unit is one pixel at `resolution` dots an inch.
    PdfPages(const QString& file, QSizeF paper, QMarginsF margins, int resolution, const QString& title);
    ~PdfPages();
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    // False once the file cannot be written.
    bool Ok() const { return file_ && !failed_.load(std::memory_order_relaxed); }
    // Glyphs of one font (`raw`, at its pixel size), placed `at` on the page. `requested`
    // is the font the text was asked in: a style its family lacks is made up (slanted, or
    // outlined to embolden). False when the font's file cannot be found.
    // Text drawn in a row in one font and on one baseline becomes one text command.
    bool DrawGlyphs(const QRawFont& raw, std::span<const PdfGlyph> glyphs, QPointF at, const QFont& requested);
    // A thin line, as QPainter's default pen draws it in Qt's PDF.
    void DrawLine(QPointF from, QPointF to);
    void NewPage();
    // Ends the document; false when it could not be written completely.
    bool Finish();
    // The errno of the write that failed, 0 when none did.
    int WriteError() const { return writeError_; }

private:
    struct Font;
    Font* FontFor(const QRawFont& raw, const QFont& requested);
    void EndPage();
    // The page writer: compresses each finished page and writes its objects, in order.
    struct PageJob {
        std::string content;
        int contents, page;
    };
    void WritePages();
    void WritePage(PageJob& job);
    void StopWriter();
    void WriteQueued();  // without a writer thread
    void CloseArray();
    void CloseText();
    void Write(const std::string& bytes);
    void Fail();  // a write failed
    int NewObject();  // starts the next object at the current offset
    void WriteFont(Font& font);

    std::FILE* file_ = nullptr;
    std::atomic<bool> failed_ = false;
    int writeError_ = 0;
    bool finished_ = false;
    long offset_ = 0;
    std::vector<long> offsets_;  // of each object, numbered from 1
    int resources_ = 0, pagesTree_ = 0;
    std::vector<int> pages_;
    std::string content_;  // the page being drawn
    std::string header_;   // its coordinate system
    // The text command being written: BT, TJ, and a string in the TJ open.
    bool inText_ = false, inArray_ = false, inString_ = false;
    Font* textFont_ = nullptr;
    double textSize_ = 0, lineY_ = 0, penX_ = 0;
    double width_ = 0, height_ = 0;
    QString title_;
    std::vector<std::unique_ptr<Font>> fonts_;
    struct Known {  // a font Qt drew with, and the requested style it stood for
        QRawFont raw;
        bool bold, italic;
        Font* font;
    };
    std::vector<Known> known_;
    // Pages waiting for the writer; the places of the objects it wrote, kept for the
    // cross-reference table until the writer has stopped.
    std::thread writer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<PageJob> queue_;
    bool stopping_ = false;
    bool writerRefused_ = false;
    std::vector<std::pair<int, long>> written_;
};

}  // namespace platform
