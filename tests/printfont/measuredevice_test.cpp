// The text print run's printer (MeasureDevice, FreeType and HarfBuzz) against the program's
// PDF printer (PrinterDevice, Qt's layout), for every font of this system it accepts: the
// same widths in twips for every text, the same line height and page. Where it cannot be
// certain it must say so (Exact() false), and never give a figure of its own.
#include <QGuiApplication>
#include <QtTest>
#include <chrono>
#include <fstream>
#include <random>

#include "platform/printerdevice.h"
#include "printfont/fontanswers.h"
#include "printfont/fonts.h"
#include "support/templedger.h"
#include "printfont/measuredevice.h"

using platform::PrinterDevice;
using printfont::MeasureDevice;

namespace {

printfont::Fonts& SystemFonts()
{
    static const std::unique_ptr<printfont::Fonts> fonts = printfont::OpenSystemFonts({});
    return *fonts;
}

// Texts whose widths the reports ask for, the characters of the code page one by one, the
// pairs most fonts kern, and random mixtures of them.
std::vector<std::string> Texts()
{
    std::vector<std::string> out{"00",          "Page 1",       "Page 12",     "1,234.56",     "(1,234.56)",
                                 ">>>>>",       "99,999,999.99", "(0.01)",     "---------",    "==========",
                                 "BALANCE SHEET", "Total Current Assets", "Net Income (Loss)", "Caf\xE9 M\xFCller & S\xF6hne",
                                 "\x80 1.000,00", "\x93Quoted\x94 \x96 dash \x97 \x85", "Yves' AV Tower, L.T.A. Ltd.", "Wo Ty Te Pa Vo",
                                 "  two  blanks  ", "\xA0no-break\xA0", "\xC6\xE6\x8C\x9C\xDF \xD7\xF7\xB5 \x99\xA9\xAE"};
    for (int c = 0x20; c <= 0xFF; ++c)
        if (c != 0x7F && c != 0xAD) out.emplace_back(1, static_cast<char>(c));
    const std::string kerned = "AVTWYLPFvwyo.,-')/71r\"";
    for (char a : kerned)
        for (char b : kerned) out.push_back(std::string{a, b});
    for (int n = 1; n <= 20; ++n) out.emplace_back(static_cast<std::size_t>(n), '-');
    std::mt19937 random(27);
    std::uniform_int_distribution<int> length(2, 24), pick(0x20, 0xFF);
    for (int k = 0; k < 150; ++k) {
        std::string s;
        for (int n = length(random); n > 0; --n) {
            int c = pick(random);
            if (c == 0x7F || c == 0xAD) c = ' ';
            s += static_cast<char>(c);
        }
        out.push_back(s);
    }
    return out;
}

struct Style {
    double points;
    bool bold, italic;
};
constexpr Style kStyles[] = {{10, false, false}, {12, false, false}, {10, true, false}, {10, false, true}, {12, true, true}};

}  // namespace

class MeasureDeviceTest : public QObject {
    Q_OBJECT
private slots:
    // Every family and style it measures, it measures as the printer does; the Windows
    // names reach the same stand-ins.
    void sameWidthsAsThePrinter()
    {
        const std::vector<std::string> texts = Texts();
        std::vector<std::string> names = SystemFonts().Families();
        names.insert(names.begin(), {"Arial", "Times New Roman", "Courier New"});
        int measured = 0;
        bool liberationSans = false;
        for (const std::string& name : names) {
            for (const Style& style : kStyles) {
                auto make = [&] {
                    auto d = std::make_unique<MeasureDevice>(&SystemFonts());
                    const bool found = d->SetFontName(name);
                    d->SetFontSize(style.points);
                    d->SetBold(style.bold);
                    d->SetItalic(style.italic);
                    (void)d->TextHeight("X");
                    return found && d->Exact() ? std::move(d) : nullptr;
                };
                auto mine = make();
                if (!mine) continue;  // a face it leaves to the printer
                PrinterDevice printer(PrinterDevice::Kind::PdfOnly);
                printer.SetPdfFile({});
                QVERIFY2(printer.SetFontName(name), name.c_str());
                printer.SetFontSize(style.points);
                printer.SetBold(style.bold);
                printer.SetItalic(style.italic);
                const QByteArray what = QByteArray::fromStdString(name) + " " + QByteArray::number(style.points) +
                                        (style.bold ? " bold" : "") + (style.italic ? " italic" : "");
                QCOMPARE(mine->FontName(), printer.FontName());
                QVERIFY2(mine->TextHeight("X") == printer.TextHeight("X"), what.constData());
                for (const std::string& text : texts) {
                    const int width = mine->TextWidth(text);
                    if (!mine->Exact()) {  // a character this face lacks: the next text afresh
                        QCOMPARE(width, 0);
                        mine = make();
                        continue;
                    }
                    if (width != printer.TextWidth(text))
                        QFAIL((what + ": \"" + QByteArray::fromStdString(text) + "\" " + QByteArray::number(width) +
                               " twips, the printer " + QByteArray::number(printer.TextWidth(text)))
                                  .constData());
                    ++measured;
                }
                if (name == "Liberation Sans" && !style.bold && !style.italic) liberationSans = true;
            }
        }
        // The configured font of every new ledger (Arial, drawn by Liberation Sans) is one
        // it measures whole.
        QVERIFY(liberationSans);
        QVERIFY(measured > 1000);
    }

    // The page, the margins and the resolution are the PDF printer's.
    void samePage()
    {
        MeasureDevice mine(&SystemFonts());
        PrinterDevice printer(PrinterDevice::Kind::PdfOnly);
        printer.SetPdfFile({});
        QCOMPARE(mine.ScaleWidth(), printer.ScaleWidth());
        QCOMPARE(mine.ScaleHeight(), printer.ScaleHeight());
        QCOMPARE(mine.ResolutionX(), printer.ResolutionX());
        int x = 0, y = 0, px = 0, py = 0;
        mine.PrintingOffset(x, y);
        printer.PrintingOffset(px, py);
        QCOMPARE(x, px);
        QCOMPARE(y, py);
    }

    // What it cannot be sure of it gives up on, and says so.
    void notExact_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("no such family") << "No Such Font Family" << QByteArray("1.00");
        QTest::newRow("a generic name the configuration resolves") << "Sans Serif" << QByteArray("1.00");
        QTest::newRow("tab") << "Liberation Sans" << QByteArray("a\tb");
        QTest::newRow("soft hyphen") << "Liberation Sans" << QByteArray("co\xADop");
        QTest::newRow("line feed") << "Liberation Sans" << QByteArray("a\nb");
        QTest::newRow("no size set") << "Liberation Sans" << QByteArray("");
    }
    void notExact()
    {
        QFETCH(QString, font);
        QFETCH(QByteArray, text);
        MeasureDevice mine(&SystemFonts());
        const bool found = mine.SetFontName(font.toStdString());
        if (!text.isEmpty()) mine.SetFontSize(10);
        if (found) QCOMPARE(mine.TextWidth(text.toStdString()), 0);
        QVERIFY(!mine.Exact());
    }

    // The configuration's answers are kept for the next run, which uses them while
    // everything they depend on is unchanged, and asks the configuration again after.
    void keptAnswers()
    {
        testsupport::TempDir t;
        const std::filesystem::path file = t / "printer-fonts";
        const std::string text = "Total Current Assets";
        auto width = [&] {
            MeasureDevice d(printfont::OpenSystemFonts(file).release());
            if (!d.SetFontName("Arial")) return -1;
            d.SetFontSize(10);
            const int w = d.TextWidth(text);
            return d.Exact() ? w : -1;
        };
        PrinterDevice printer(PrinterDevice::Kind::PdfOnly);
        printer.SetPdfFile({});
        printer.SetFontSize(10);
        QVERIFY(printer.SetFontName("Arial"));
        const int arial = printer.TextWidth(text);
        QVERIFY(printer.SetFontName("DejaVu Sans"));
        const int dejaVu = printer.TextWidth(text);
        QVERIFY(arial != dejaVu);

        QCOMPARE(width(), arial);
        auto kept = printfont::ReadAnswers(file);
        QVERIFY(kept && kept->Current());
        QCOMPARE(kept->AbsentOf.at("Arial"), true);
        // Kept answers are used as they stand: one pointing at another face shows it.
        const auto key = printfont::FontAnswers::FaceKey("Liberation Sans", false, false, 167);
        QVERIFY(kept->FaceOf.at(key));
        auto tampered = *kept;
        const auto other = printfont::OpenSystemFonts({})->Families();
        QVERIFY(std::find(other.begin(), other.end(), "DejaVu Sans") != other.end());
        tampered.FaceOf[key] = printfont::FaceFile{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0};
        const std::filesystem::path stamp = t / "stamp";
        { std::ofstream(stamp) << "1"; }
        std::filesystem::last_write_time(stamp, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        tampered.Depends.push_back(printfont::StateOf(stamp.string()));
        QVERIFY(printfont::WriteAnswers(file, tampered));
        QCOMPARE(width(), dejaVu);
        // Something they depend on changes: the configuration is asked again.
        { std::ofstream(stamp) << "22"; }
        QCOMPARE(width(), arial);
        kept = printfont::ReadAnswers(file);
        QVERIFY(kept && kept->Current());
        QCOMPARE(kept->FaceOf.at(key)->Path, std::string("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"));
    }

    // Without the font module nothing is measured.
    void withoutFonts()
    {
        MeasureDevice none(nullptr);
        QVERIFY(!none.Exact());
        QVERIFY(!none.SetFontName("Liberation Sans"));
        QVERIFY(!none.FontList());
    }
};

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    MeasureDeviceTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "measuredevice_test.moc"
