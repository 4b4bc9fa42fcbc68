/*
 * Writes a PDF of text and lines to disk page by page. DrawGlyphs and DrawLine add operators to
 * content_; EndPage queues the page, and a writer thread compresses and writes it while the next
 * is drawn. Finish ends the last page, joins the thread, then writes the fonts, whose used glyphs
 * are known only then, and the cross-reference table. NewObject gives out numbers early, so pages
 * can name objects written later. While the thread runs, offset_ and written_ belong to it and
 * offsets_ to the drawing side.
 */
#include "platform/pdfpages.h"

#include <fontconfig/fontconfig.h>
#include <hb-subset.h>
#include <hb.h>
#include <zlib.h>

#include <QByteArray>
#include <QDateTime>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <system_error>

namespace platform {

namespace {

// A number of `decimals` decimal places, as a count of them (1234 at 3 places is
// 1.234), written the way PDF writes numbers: fixed point, no trailing zeros.
void Scaled(std::string& out, long long n, int decimals)
{
    // The digits are set from the buffer's end backwards. 1230 at 3 places drops the 0, sets 3 and
    // 2, then the point and the 1, and gives 1.23.
    char buf[32];
    char* p = buf + sizeof buf;
    const bool negative = n < 0;
    // Negated as unsigned, because the lowest long long has no positive counterpart.
    unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    bool digits = false;  // of the fraction, once a non-zero one is seen
    for (int i = 0; i < decimals; ++i, u /= 10) {
        const char d = static_cast<char>('0' + u % 10);
        if (d != '0' || digits) {
            *--p = d;
            digits = true;
        }
    }
    if (digits) *--p = '.';
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    if (negative && !(p[0] == '0' && p + 1 == buf + sizeof buf)) *--p = '-';
    out.append(p, buf + sizeof buf);
}

// Ten to the power of the index, so nine decimals are the most a caller may ask for.
constexpr long long kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

void Num(std::string& out, double v, int decimals = 4)
{
    // Rounds to the nearest, where MetricNum cuts off: 0.12 at 6 places becomes the count 120000
    // and is written 0.12.
    Scaled(out, std::llround(v * static_cast<double>(kPowers[decimals])), decimals);
}

// A font metric as Qt's writer gives it: nine significant digits, the rest cut off.
// Text extraction reads these, and an extractor's thresholds can fall just between two
// roundings.
void MetricNum(std::string& out, double v)
{
    // The digits before the point are taken from the nine: 905.2734375 has three, which leaves six
    // places and gives 905.273437.
    int digits = 1;
    for (double a = std::fabs(v); a >= 10 && digits < 9; a /= 10) ++digits;
    const int decimals = 9 - digits;
    Scaled(out, static_cast<long long>(std::trunc(v * static_cast<double>(kPowers[decimals]))), decimals);
}

void Hex4(std::string& out, unsigned v)
{
    static const char kDigits[] = "0123456789ABCDEF";
    out += kDigits[(v >> 12) & 15];
    out += kDigits[(v >> 8) & 15];
    out += kDigits[(v >> 4) & 15];
    out += kDigits[v & 15];
}

unsigned U16(const QByteArray& t, int at)
{
    // Font tables are big-endian. A read past the end gives 0, so a missing or short table reads
    // as zeros.
    if (at + 2 > t.size()) return 0;
    return (static_cast<unsigned char>(t[at]) << 8) | static_cast<unsigned char>(t[at + 1]);
}
// The cast to int16_t restores the sign: FFF4 reads as -12.
int S16(const QByteArray& t, int at) { return static_cast<int16_t>(U16(t, at)); }

std::string Deflate(const std::string& in)
{
    // compressBound is the worst case; compress2 sets size to the bytes used. An empty result can
    // only mean failure, since even empty input packs to a few bytes.
    uLongf size = compressBound(in.size());
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.data()), in.size(),
                  Z_BEST_SPEED) != Z_OK) {
        return {};
    }
    out.resize(size);
    return out;
}

struct FcDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

// The file and face Qt read `raw` from: of the family's files that fontconfig knows (Qt
// finds its fonts through it), the one whose header table is the one Qt has.
bool FindFontFile(const QRawFont& raw, std::string& path, int& index)
{
    // The head table holds the font's checksum and dates, so it tells apart files of one family
    // that differ in style or version.
    const QByteArray head = raw.fontTable("head");
    if (head.isEmpty()) return false;
    std::unique_ptr<FcPattern, FcDeleter> pattern(FcPatternCreate());
    const QByteArray family = raw.familyName().toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    std::unique_ptr<FcObjectSet, FcDeleter> objects(FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr));
    std::unique_ptr<FcFontSet, FcDeleter> set(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!set) return false;
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        int at = 0;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        // A pattern without an index leaves at 0, the first face of the file.
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &at);
        hb_blob_t* blob = hb_blob_create_from_file_or_fail(reinterpret_cast<const char*>(file));
        if (!blob) continue;
        hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(at));
        hb_blob_t* table = hb_face_reference_table(face, HB_TAG('h', 'e', 'a', 'd'));
        unsigned length = 0;
        const char* data = hb_blob_get_data(table, &length);
        // The lengths are compared first, so that std::equal does not read past the end of head.
        const bool same = length == static_cast<unsigned>(head.size()) && std::equal(data, data + length, head.constData());
        hb_blob_destroy(table);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
        if (same) {
            // file belongs to set, which is freed on return, so the path is copied.
            path = reinterpret_cast<const char*>(file);
            index = at;
            return true;
        }
    }
    return false;
}

}  // namespace

// One font file in the document, at every size it is drawn in.
struct PdfPages::Font {
    std::string path;
    int index = 0;
    bool bold = false, italic = false;  // made up: the file lacks the style asked for
    QRawFont raw;                       // any size of it, for its tables
    std::string resource;               // /F1 ...
    int object = 0;                     // the Type0 font, reserved at first use
    double unitsPerEm = 1000;
    std::vector<unsigned> advances;  // in font units, by glyph
    std::vector<int> widths;         // the PDF's widths (thousandths of an em), by glyph
    // Set by DrawGlyphs; WriteFont embeds outlines, widths and text for these glyphs only.
    std::vector<bool> used;
};

PdfPages::PdfPages(const QString& file, QSizeF paper, QMarginsF margins, int resolution, const QString& title)
    : width_(paper.width()), height_(paper.height()), title_(title)
{
    file_ = std::fopen(file.toLocal8Bit().constData(), "wb");
    // file_ stays null when the file cannot be opened: Write then does nothing and Finish returns
    // false.
    if (!file_) return;
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    // Reserved now because each page names both objects; Finish writes them.
    pagesTree_ = NewObject();
    resources_ = NewObject();
    // Qt's page: the unit is the device pixel and y runs down from the printable area's corner.
    const double s = 72.0 / resolution;
    // At 600 dots an inch s is 0.12, so the point (100, 200) lands 12 points right of the
    // printable corner and 24 below it. Each page starts with this text, and the Q in EndPage
    // undoes its q.
    header_ = "q\n";
    Num(header_, s, 6);
    header_ += " 0 0 ";
    Num(header_, -s, 6);
    header_ += ' ';
    Num(header_, margins.left());
    header_ += ' ';
    Num(header_, height_ - margins.top());
    header_ += " cm\n";
    content_.reserve(1 << 17);
    content_ = header_;
}

PdfPages::~PdfPages()
{
    // The thread writes to file_, so it is joined before the file is closed.
    StopWriter();
    if (file_) std::fclose(file_);
}

void PdfPages::Fail()
{
    // Keeps the errno of the first failure only; after it Write puts out nothing more.
    if (!failed_) writeError_ = errno;
    failed_ = true;
}

void PdfPages::Write(const std::string& bytes)
{
    if (!file_ || failed_) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) Fail();
    // Counted by hand as the place of the next object, which goes into the cross-reference table.
    offset_ += static_cast<long>(bytes.size());
}

int PdfPages::NewObject()
{
    // Numbers start at 1, so object n has its place at offsets_[n - 1]; -1 means not written yet.
    offsets_.push_back(-1);
    return static_cast<int>(offsets_.size());
}

PdfPages::Font* PdfPages::FontFor(const QRawFont& raw, const QFont& requested)
{
    // The fonts of a job are few; the one asked for moves to the end, where it is looked
    // for first.
    if (!known_.empty()) {
        const Known& last = known_.back();
        if (last.raw == raw && last.bold == requested.bold() && last.italic == requested.italic()) return last.font;
    }
    for (auto k = known_.begin(); k != known_.end(); ++k) {
        if (k->raw == raw && k->bold == requested.bold() && k->italic == requested.italic()) {
            // Only the entry found moves to the end; the others keep their order.
            std::rotate(k, k + 1, known_.end());
            return known_.back().font;
        }
    }
    std::string path;
    int index = 0;
    // Without its file a font cannot be embedded; the null makes DrawGlyphs return false.
    if (!FindFontFile(raw, path, index)) return nullptr;
    const QByteArray os2 = raw.fontTable("OS/2");
    const unsigned fsSelection = U16(os2, 62);
    // In fsSelection bit 5 means bold, bit 0 italic and bit 9 oblique. A style the file already
    // has is not made up a second time.
    const bool fileBold = (fsSelection & 0x20) != 0, fileItalic = (fsSelection & 0x01) != 0 || (fsSelection & 0x200) != 0;
    const bool bold = requested.bold() && !fileBold, italic = requested.italic() && !fileItalic;
    // known_ has an entry for each size, fonts_ one for each file and made-up style: a face drawn
    // at 10 and 12 pixels has two entries in known_ but is embedded once.
    for (auto& f : fonts_) {
        if (f->path == path && f->index == index && f->bold == bold && f->italic == italic) {
            known_.push_back({raw, requested.bold(), requested.italic(), f.get()});  // another size of it
            return f.get();
        }
    }
    auto font = std::make_unique<Font>();
    font->path = path;
    font->index = index;
    font->bold = bold;
    font->italic = italic;
    font->raw = raw;
    font->resource = "F" + std::to_string(fonts_.size() + 1);
    font->object = NewObject();
    const QByteArray head = raw.fontTable("head"), hhea = raw.fontTable("hhea"), hmtx = raw.fontTable("hmtx");
    // WriteFont and the widths below divide by this, so a 0 is replaced by 1000.
    font->unitsPerEm = U16(head, 18) ? U16(head, 18) : 1000;
    const int metrics = static_cast<int>(U16(hhea, 34));
    const int glyphs = static_cast<int>(U16(raw.fontTable("maxp"), 4));
    // At least one entry, so that glyph 0 exists even when the tables are missing.
    font->advances.resize(static_cast<size_t>(std::max({glyphs, metrics, 1})));
    for (int g = 0; g < static_cast<int>(font->advances.size()); ++g) {
        // hmtx has four bytes for each of its first metrics glyphs, and the rest share the last
        // advance: with 3 metrics, glyph 7 reads entry 2, at byte 8.
        font->advances[static_cast<size_t>(g)] = U16(hmtx, 4 * std::min(g, std::max(metrics - 1, 0)));
    }
    font->widths.resize(font->advances.size());
    for (size_t g = 0; g < font->advances.size(); ++g) {
        // An advance of 1229 in 2048 units to the em is 600.1 thousandths, rounded to 600.
        font->widths[g] = static_cast<int>(std::lround(font->advances[g] * 1000.0 / font->unitsPerEm));
    }
    font->used.assign(font->advances.size(), false);
    // Glyph 0 is always embedded, since DrawGlyphs puts it in place of an index the font does not
    // have.
    font->used[0] = true;
    // known_ holds plain pointers. They stay valid as fonts_ grows, because each Font is held by a
    // unique_ptr and does not move.
    known_.push_back({raw, requested.bold(), requested.italic(), font.get()});
    fonts_.push_back(std::move(font));
    return fonts_.back().get();
}

bool PdfPages::DrawGlyphs(const QRawFont& raw, std::span<const PdfGlyph> glyphs, QPointF at, const QFont& requested)
{
    if (!Ok()) return false;
    Font* font = FontFor(raw, requested);
    // Nothing has been added to content_ by this point, so a false leaves the page as it was.
    if (!font) return false;
    const double size = raw.pixelSize();
    std::string& c = content_;
    if (!inText_) {
        c += "BT\n";
        inText_ = true;
        // Null makes the test below name the font again, which a new page needs because it starts
        // with no font set.
        textFont_ = nullptr;
    }
    if (font != textFont_ || size != textSize_) {
        CloseArray();
        // The text mode outlasts a change of font, so the next font would be thickened too.
        if (textFont_ && textFont_->bold) c += "0 Tr\n";
        c += '/';
        c += font->resource;
        c += ' ';
        Num(c, size);
        c += " Tf\n";
        // Made-up bold fills the letters and also strokes their outline, with a pen a thirtieth of
        // the size: 0.4 at 12 pixels.
        if (font->bold) {
            c += "2 Tr ";
            Num(c, size / 30.0);
            c += " w\n";
        }
        textFont_ = font;
        textSize_ = size;
    }
    // One TJ a line: the positions Qt gave the glyphs are kept by moving the pen where
    // the font's widths would not put it. The codes are two bytes each, written as they are.
    const double toShift = 1e6 / size, fromShift = size / 1e6, fromWidth = size / 1000.0;
    for (const PdfGlyph& glyph : glyphs) {
        const unsigned g = glyph.index < font->advances.size() ? glyph.index : 0;
        // Qt places glyphs on a grid of 1/64 pixel, cutting off (QFixed::fromReal) the rest.
        const QPointF exact = glyph.at + at;
        const QPointF p(std::trunc(exact.x() * 64) / 64, std::trunc(exact.y() * 64) / 64);
        // A glyph at another height starts a new array with its own matrix; along one line a
        // difference in x is made up by a shift instead.
        if (!inArray_ || p.y() != lineY_) {
            CloseArray();
            // The page's matrix turns y downwards, so the letters are turned back with -1 or they
            // would stand upside down. Made-up italic leans by 0.2 of the height.
            c += font->italic ? "1 0 0.2 -1 " : "1 0 0 -1 ";
            Num(c, p.x(), 6);  // six places hold every 1/64
            c += ' ';
            Num(c, p.y(), 6);
            c += " Tm [";
            penX_ = p.x();
            lineY_ = p.y();
            inArray_ = true;
        }
        // In millionths of an em: TJ's thousandths, to three places.
        const long long shift = std::llround((penX_ - p.x()) * toShift);
        if (shift != 0) {
            if (inString_) c += ')';
            inString_ = false;
            Scaled(c, shift, 3);
            // The pen moves by the rounded shift, not straight to p.x(), so what rounding leaves
            // over goes into the next glyph's shift and does not add up along the line.
            penX_ -= static_cast<double>(shift) * fromShift;
        }
        if (!inString_) c += '(';
        inString_ = true;
        for (const unsigned byte : {g >> 8, g & 0xFFu}) {
            // Parentheses and the backslash have a meaning within a PDF string, and a bare
            // carriage return would be read back as a line feed.
            if (byte == '(' || byte == ')' || byte == '\\') c += '\\';
            if (byte == '\r') c += "\\r";
            else c += static_cast<char>(byte);
        }
        // A reader advances by the rounded width that WriteFont lists, so the pen must use that
        // one and not the exact advance.
        penX_ += font->widths[g] * fromWidth;
        font->used[g] = true;
    }
    return true;
}

void PdfPages::CloseArray()
{
    // The string has to close before the array that holds it; with neither open nothing is
    // written.
    if (inString_) content_ += ')';
    if (inArray_) content_ += "] TJ\n";
    inString_ = inArray_ = false;
}

void PdfPages::CloseText()
{
    if (!inText_) return;
    CloseArray();
    // ET does not reset the text mode, so made-up bold is ended here.
    content_ += textFont_ && textFont_->bold ? "0 Tr\nET\n" : "ET\n";
    inText_ = false;
    textFont_ = nullptr;
}

void PdfPages::DrawLine(QPointF from, QPointF to)
{
    // PDF allows no path operators between BT and ET.
    CloseText();
    // As Qt's PDF writer draws QPainter's default pen: the outline of a line a tenth of a
    // pixel wide with square ends, filled.
    const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
    // A line from (0, 0) to (10, 0) becomes a rectangle from -0.05 to 10.05 along and 0.05 to
    // either side. One of no length has no direction and is taken as level, which gives a small
    // square.
    const QPointF along = length > 0 ? (to - from) * (0.05 / length) : QPointF(0.05, 0);
    const QPointF across(-along.y(), along.x());
    const QPointF corners[4] = {from - along - across, to + along - across, to + along + across, from - along + across};
    std::string& c = content_;
    for (int i = 0; i < 4; ++i) {
        Num(c, corners[i].x(), 6);
        c += ' ';
        Num(c, corners[i].y(), 6);
        c += i ? " l " : " m ";
    }
    c += "h f\n";
}

void PdfPages::EndPage()
{
    CloseText();
    content_ += "Q\n";
    PageJob job{std::move(content_), 0, 0};
    // content_ was moved from, so it gets its room and the opening matrix again for the next page.
    content_.reserve(1 << 17);
    content_ = header_;
    job.contents = NewObject();
    job.page = NewObject();
    // Kept in drawing order, which becomes the page order in Finish.
    pages_.push_back(job.page);
    {
        // A few pages ahead at most: the pages drawn wait in memory only that long.
        std::unique_lock lock(mutex_);
        // The writer goes on taking pages after a failed write, so this wait ends then too. With
        // no thread the queue is emptied after each page and there is no wait.
        changed_.wait(lock, [&] { return queue_.size() < 8; });
        queue_.push_back(std::move(job));
    }
    changed_.notify_all();
    // The first page starts the thread; later pages only queue for it.
    if (writer_.joinable() || writerRefused_) {
        if (writerRefused_) WriteQueued();
        return;
    }
    try {
        writer_ = std::thread(&PdfPages::WritePages, this);
    } catch (const std::system_error&) {
        // No thread to be had (a process limit): the pages are written here, one by one.
        writerRefused_ = true;
        WriteQueued();
    }
}

void PdfPages::WriteQueued()
{
    while (!queue_.empty()) {
        PageJob job = std::move(queue_.front());
        queue_.pop_front();
        WritePage(job);
    }
}

void PdfPages::WritePages()
{
    for (;;) {
        PageJob job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // An empty queue here means stopping_ is set, so the pages still queued are written
            // before the thread ends.
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        changed_.notify_all();
        // Done without the lock, so that drawing can queue further pages during compression and
        // writing.
        WritePage(job);
    }
}

void PdfPages::WritePage(PageJob& job)
{
    const std::string packed = Deflate(job.content);
    if (packed.empty() && !job.content.empty()) failed_ = true;
    // Noted in written_ because NewObject may be growing offsets_ on the drawing thread at this
    // moment; StopWriter carries the places over.
    written_.emplace_back(job.contents, offset_);
    std::string o = std::to_string(job.contents) + " 0 obj\n<< /Length " + std::to_string(packed.size()) +
                    " /Filter /FlateDecode >>\nstream\n";
    o += packed;
    o += "\nendstream\nendobj\n";
    Write(o);
    written_.emplace_back(job.page, offset_);
    o = std::to_string(job.page) + " 0 obj\n<< /Type /Page /Parent " + std::to_string(pagesTree_) + " 0 R /MediaBox [0 0 ";
    Num(o, width_);
    o += ' ';
    Num(o, height_);
    o += "] /Resources " + std::to_string(resources_) + " 0 R /Contents " + std::to_string(job.contents) + " 0 R >>\nendobj\n";
    Write(o);
}

void PdfPages::StopWriter()
{
    if (writer_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            // Set under the lock, so that the writer cannot miss it between testing its condition
            // and going to sleep.
            stopping_ = true;
        }
        changed_.notify_all();
        writer_.join();
    }
    // After the join this thread alone uses both lists. Clearing written_ makes a second call, as
    // from the destructor after Finish, do nothing.
    for (const auto& [object, at] : written_) offsets_[static_cast<size_t>(object - 1)] = at;
    written_.clear();
}

void PdfPages::NewPage()
{
    if (Ok()) EndPage();
}

void PdfPages::WriteFont(Font& font)
{
    auto begin = [&](int object) {
        // Takes the current offset as the object's place, so the object must be the next thing
        // written.
        offsets_[static_cast<size_t>(object - 1)] = offset_;
        return std::to_string(object) + " 0 obj\n";
    };
    // The glyphs used, keeping their numbers, so that the pages' glyph codes stand.
    std::string subset;
    // If any step here fails, subset stays empty and the test below marks the whole document as
    // failed.
    if (hb_blob_t* blob = hb_blob_create_from_file_or_fail(font.path.c_str())) {
        hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(font.index));
        if (hb_subset_input_t* input = hb_subset_input_create_or_fail()) {
            hb_set_t* set = hb_subset_input_glyph_set(input);
            for (size_t g = 0; g < font.used.size(); ++g) {
                if (font.used[g]) hb_set_add(set, static_cast<hb_codepoint_t>(g));
            }
            hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
            if (hb_face_t* sub = hb_subset_or_fail(face, input)) {
                hb_blob_t* out = hb_face_reference_blob(sub);
                unsigned length = 0;
                const char* data = hb_blob_get_data(out, &length);
                subset.assign(data, length);
                hb_blob_destroy(out);
                hb_face_destroy(sub);
            }
            hb_subset_input_destroy(input);
        }
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
    if (subset.empty()) {
        failed_ = true;
        return;
    }
    const QByteArray head = font.raw.fontTable("head"), hhea = font.raw.fontTable("hhea");
    // From font units to thousandths of an em: an ascent of 1900 in 2048 units gives 927.734375.
    const double k = 1000.0 / font.unitsPerEm;
    std::string name = font.raw.familyName().toStdString();
    // A space would end the PDF name early.
    std::erase(name, ' ');
    if (font.raw.styleName() != "Regular") name += "-" + font.raw.styleName().toStdString();
    std::erase(name, ' ');
    std::string tag = "VOZEAA";
    // PDF marks an embedded subset by six capitals and a plus sign. The last two letters come from
    // the object number: 29 gives VOZEBD.
    tag[5] = static_cast<char>('A' + (font.object % 26));
    tag[4] = static_cast<char>('A' + (font.object / 26 % 26));
    name = tag + "+" + name;

    const int file = NewObject(), descriptor = NewObject(), cid = NewObject(), unicode = NewObject();
    const std::string packed = Deflate(subset);
    std::string o = begin(file) + "<< /Length " + std::to_string(packed.size()) + " /Length1 " + std::to_string(subset.size()) +
                    " /Filter /FlateDecode >>\nstream\n" + packed + "\nendstream\nendobj\n";
    Write(o);

    o = begin(descriptor) + "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [";
    // The corners of the box around all the font's glyphs, signed because they may lie left of or
    // below the origin.
    for (int at : {36, 38, 40, 42}) {
        o += ' ';
        MetricNum(o, S16(head, at) * k);
    }
    // Qt's writer gives every font an upright angle; text extraction reads it.
    o += " ] /ItalicAngle 0 /Ascent ";
    MetricNum(o, S16(hhea, 4) * k);
    o += " /Descent ";
    MetricNum(o, S16(hhea, 6) * k);
    o += " /CapHeight ";
    MetricNum(o, S16(hhea, 4) * k);
    o += " /StemV 80 /FontFile2 " + std::to_string(file) + " 0 R >>\nendobj\n";
    Write(o);

    o = begin(cid) + "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
        std::to_string(descriptor) + " 0 R /CIDToGIDMap /Identity /W [";
    // Each glyph is written as its number and width, such as 36 [600]. The codes in the pages are
    // glyph numbers, so no other mapping is needed.
    for (size_t g = 0; g < font.used.size(); ++g) {
        if (!font.used[g]) continue;
        o += ' ' + std::to_string(g) + " [" + std::to_string(font.widths[g]) + ']';
    }
    o += " ] >>\nendobj\n";
    Write(o);

    // The text of each glyph, as Qt's writer finds it: the lowest character the font
    // maps to the glyph.
    std::vector<unsigned> text(font.used.size(), 0);
    std::vector<QChar> chars;
    for (unsigned u = 1; u < 0x10000; ++u) {
        // Surrogates are no characters by themselves. The count starts at 1 because 0 stands for
        // no text in the list above.
        if (u < 0xD800 || u > 0xDFFF) chars.push_back(QChar(static_cast<char16_t>(u)));
    }
    std::vector<quint32> found(chars.size(), 0);
    int count = static_cast<int>(found.size());
    font.raw.glyphIndexesForChars(chars.data(), static_cast<int>(chars.size()), found.data(), &count);
    for (size_t i = 0; i < found.size(); ++i) {
        const quint32 g = found[i];
        // chars runs upwards and the first match stays, so a glyph shared by U+0020 and U+00A0
        // reads as a plain space. Glyph 0 means that the font lacks the character.
        if (g > 0 && g < text.size() && font.used[g] && !text[g]) text[g] = chars[i].unicode();
    }
    std::vector<std::pair<unsigned, unsigned>> pairs;
    for (size_t g = 0; g < text.size(); ++g) {
        if (text[g]) pairs.emplace_back(static_cast<unsigned>(g), text[g]);
    }
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // A bfchar block may hold at most 100 entries, so 250 glyphs go out as 100, 100 and 50.
    for (size_t at = 0; at < pairs.size(); at += 100) {
        const size_t n = std::min<size_t>(100, pairs.size() - at);
        cmap += std::to_string(n) + " beginbfchar\n";
        for (size_t i = at; i < at + n; ++i) {
            cmap += '<';
            Hex4(cmap, pairs[i].first);
            cmap += "> <";
            Hex4(cmap, pairs[i].second);
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    const std::string packedMap = Deflate(cmap);
    o = begin(unicode) + "<< /Length " + std::to_string(packedMap.size()) + " /Filter /FlateDecode >>\nstream\n" + packedMap +
        "\nendstream\nendobj\n";
    Write(o);

    o = begin(font.object) + "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [" +
        std::to_string(cid) + " 0 R] /ToUnicode " + std::to_string(unicode) + " 0 R >>\nendobj\n";
    Write(o);
}

bool PdfPages::Finish()
{
    // A second call writes nothing and gives the first one's result.
    if (finished_) return !failed_;
    if (!file_) return false;
    finished_ = true;
    // The page in hand is written even if nothing was drawn on it, so the document has at least
    // one page.
    EndPage();
    // The fonts go through the same file_ and offset_ as the writer's pages, so the thread must
    // have ended first.
    StopWriter();
    for (auto& font : fonts_) WriteFont(*font);

    auto begin = [&](int object) {
        offsets_[static_cast<size_t>(object - 1)] = offset_;
        return std::to_string(object) + " 0 obj\n";
    };
    // All pages share this one dictionary, so a font first used on a late page can still be listed
    // here.
    std::string o = begin(resources_) + "<< /ProcSet [/PDF /Text] /Font <<";
    for (auto& font : fonts_) o += " /" + font->resource + ' ' + std::to_string(font->object) + " 0 R";
    o += " >> >>\nendobj\n";
    Write(o);

    o = begin(pagesTree_) + "<< /Type /Pages /Count " + std::to_string(pages_.size()) + " /Kids [";
    for (int page : pages_) o += ' ' + std::to_string(page) + " 0 R";
    o += " ] >>\nendobj\n";
    Write(o);

    // The title in UTF-16, so that any report name reads back as it was.
    std::string title = "<FEFF";
    // FEFF marks the text as big-endian UTF-16, four hex digits to each unit: the title "A"
    // becomes <FEFF0041>.
    for (QChar ch : title_) Hex4(title, ch.unicode());
    title += '>';
    const std::string date = QDateTime::currentDateTimeUtc().toString("yyyyMMddhhmmss").toStdString();
    // The last numbers given out: the table below is counted from offsets_, so no object may be
    // added after it.
    const int info = NewObject(), catalog = NewObject();
    o = begin(info) + "<< /Title " + title + " /Creator (VOZE) /Producer (VOZE) /CreationDate (D:" + date + "Z) >>\nendobj\n";
    Write(o);
    o = begin(catalog) + "<< /Type /Catalog /Pages " + std::to_string(pagesTree_) + " 0 R >>\nendobj\n";
    Write(o);

    const long xref = offset_;
    o = "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
    for (long at : offsets_) {
        char line[40];
        // An entry must be exactly 20 bytes, with the space before the line feed, because readers
        // find entries by counting bytes.
        std::snprintf(line, sizeof line, "%010ld 00000 n \n", at < 0 ? 0 : at);
        o += line;
    }
    o += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + std::to_string(catalog) + " 0 R /Info " +
         std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    Write(o);
    // Bytes still buffered may fail to reach the disk only now, so the results of both calls
    // count.
    if (std::fflush(file_) != 0) Fail();
    if (std::fclose(file_) != 0) Fail();
    // Null keeps the destructor from closing the file a second time.
    file_ = nullptr;
    return !failed_;
}

}  // namespace platform
