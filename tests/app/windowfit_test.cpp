#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include "accounts/coafrm.h"
#include "dialogs/calcfrm.h"
#include "dialogs/inputfrm.h"
#include "dialogs/msgfrm.h"
#include "grid/gridwidget.h"
#include "ledger/day.h"
#include "platform/twips.h"
#include "platform/helpviewer.h"
#include "platform/screenfit.h"
#include "reports/screentext.h"
#include "reports/viewfrm.h"
#include "support/fakeservices.h"
#include "support/templedger.h"
#include "transactions/trnfrm.h"

using namespace testsupport;

// How the program's windows sit on the desktop: two screens side by side, a large one
// (1280 x 1024) and a small one (800 x 600) to its right. Every window opens wholly on the
// screen of the main window, the fixed-size ones offer no maximize button and show their
// caption whole, and the working windows' controls are not cut or crowded.
namespace {

QRect Left() { return QGuiApplication::screens().at(0)->availableGeometry(); }
QRect Right() { return QGuiApplication::screens().at(1)->availableGeometry(); }

QString Text(const QRect& r) { return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// The main window somewhere on a screen, as a user may have moved it.
std::unique_ptr<QWidget> MainWindowAt(const QRect& where)
{
    auto main = std::make_unique<QWidget>();
    main->setGeometry(where);
    main->show();
    if (!QTest::qWaitForWindowExposed(main.get())) return nullptr;
    return main;
}

// Runs look on a window of the program's own that opens modally, then closes it.
template <class Window>
void WhenOpen(std::function<void(Window*)> look)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, look] {
        auto* w = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        look(w);
        w->close();
    });
    timer->start();
}

}  // namespace

class WindowFitTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<FakeServices> services_;

    // The chart of accounts editor on chart, in the fake main window.
    void OpenChart(const std::vector<ledger::AccountRecord>& chart, const QString& tag = {})
    {
        dir_ = std::make_unique<TempDir>();
        WriteLedgerFiles(dir_->Path(), chart, {}, {0}, 1);
        services_ = std::make_unique<FakeServices>();
        services_->LoadFrom(dir_->Path());
        if (!tag.isNull()) services_->tags[services::Command::ChartOfAcct] = tag;
        services_->main->resize(700, 520);
        auto* coa = new CoaFrm(*services_);
        services_->ShowChildForm(coa);
        QApplication::setActiveWindow(services_->main.get());
        QVERIFY(QTest::qWaitForWindowExposed(coa));
        QApplication::processEvents();
    }

    // Where a window opened over a main window at mainAt lies, frame included.
    template <class Window>
    QRect OpenedFrame(const QRect& mainAt, const std::function<void(QWidget*)>& open, QWidget** seen = nullptr)
    {
        auto main = MainWindowAt(mainAt);
        if (!main) return {};
        QRect frame;
        WhenOpen<Window>([&](Window* w) {
            frame = w->frameGeometry();
            w->grab().save(QString("/tmp/windowfit_%1.png").arg(w->objectName()));
            if (seen) *seen = w;
        });
        open(main.get());
        return frame;
    }

private slots:
    void cleanup()
    {
        services_.reset();
        dir_.reset();
    }
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(Left().size(), QSize(1280, 1024));
        QCOMPARE(Right().size(), QSize(800, 600));
    }

    // The three small windows, opened over a main window in the middle of a screen, at its
    // right edge (mostly beyond it) and at the bottom of the small screen.
    void smallWindowsOpenOnTheMainWindowsScreen_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QRect>("mainAt");
        for (const char* w : {"MsgFrm", "InputFrm", "CalcFrm"}) {
            QTest::addRow("%s, middle of the large screen", w) << QString(w) << QRect(320, 260, 640, 480);
            QTest::addRow("%s, right edge of the large screen", w) << QString(w) << QRect(900, 100, 640, 480);
            QTest::addRow("%s, across both screens", w) << QString(w) << QRect(1180, 100, 640, 480);
            QTest::addRow("%s, small screen", w) << QString(w) << QRect(1300, 150, 640, 480);
            QTest::addRow("%s, right edge of the small screen", w) << QString(w) << QRect(1700, 100, 640, 480);
        }
    }
    void smallWindowsOpenOnTheMainWindowsScreen()
    {
        QFETCH(QString, window);
        QFETCH(QRect, mainAt);
        // The screen a window is on is the one that holds its middle.
        const QRect area = QGuiApplication::screenAt(mainAt.center())->availableGeometry();
        QRect frame;
        ledger::Ledger ledger;
        if (window == "MsgFrm")
            frame = OpenedFrame<MsgFrm>(mainAt, [](QWidget* m) {
                dialogs::MsgFn(m, "Warning! This is not the last period of the current year.", true, 1);
            });
        else if (window == "InputFrm")
            frame = OpenedFrame<InputFrm>(mainAt, [](QWidget* m) { dialogs::InputBoxFn(m, "Account?", "1030", false, 4, {}); });
        else
            frame = OpenedFrame<CalcFrm>(mainAt, [&](QWidget* m) { dialogs::ShowCalculator(nullptr, m, ledger); });
        QVERIFY(frame.isValid());
        QVERIFY2(area.contains(frame), qPrintable(Text(frame) + " not within " + Text(area)));
    }

    // Fixed-size windows: the desktop is told the window's title-bar buttons one by one
    // (close only), so that it offers neither maximize nor minimize.
    void fixedWindowsOfferNoMaximize_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("message box") << "MsgFrm";
        QTest::newRow("input box") << "InputFrm";
        QTest::newRow("calculator") << "CalcFrm";
    }
    void fixedWindowsOfferNoMaximize()
    {
        QFETCH(QString, window);
        auto main = MainWindowAt(QRect(100, 100, 640, 480));
        QVERIFY(main);
        std::unique_ptr<QDialog> w;
        if (window == "MsgFrm") w = std::make_unique<MsgFrm>("Backup completed.", false, 0, main.get());
        else if (window == "InputFrm") w = std::make_unique<InputFrm>(main.get(), "Account?", "", false, 4, QString());
        else w = std::make_unique<CalcFrm>(main.get());
        const Qt::WindowFlags f = w->windowFlags();
        QVERIFY(f.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(f.testFlag(Qt::WindowTitleHint));
        QVERIFY(f.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!f.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!f.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!f.testFlag(Qt::WindowFullscreenButtonHint));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        // Its caption fits the title bar beside the icon and the close button.
        QVERIFY2(w->width() >= platform::CaptionWidth(w->windowTitle(), 1),
                 qPrintable(QString("%1 wide for \"%2\"").arg(w->width()).arg(w->windowTitle())));
    }

    void captionWidthGrowsWithTheCaption()
    {
        const int calc = platform::CaptionWidth("Calculator", 1);
        QVERIFY(calc > QFontMetrics(QApplication::font()).horizontalAdvance("Calculator"));
        QVERIFY(platform::CaptionWidth("Calculator", 3) > calc);
        QVERIFY(platform::CaptionWidth("Calculator and more", 1) > calc);
    }

    void helpOpensWhollyOnTheMainWindowsScreen_data()
    {
        QTest::addColumn<QRect>("mainAt");
        QTest::addColumn<int>("screen");
        QTest::newRow("large screen") << QRect(0, 0, 640, 480) << 0;
        QTest::newRow("large screen, main window low") << QRect(600, 700, 640, 480) << 0;
        QTest::newRow("small screen") << QRect(1280, 0, 640, 480) << 1;
    }
    void helpOpensWhollyOnTheMainWindowsScreen()
    {
        QFETCH(QRect, mainAt);
        QFETCH(int, screen);
        auto main = MainWindowAt(mainAt);
        QVERIFY(main);
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        platform::HelpViewer help;
        help.ShowTopic(1040);
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        const QRect area = screen == 0 ? Left() : Right();
        QVERIFY2(area.contains(help.frameGeometry()), qPrintable(Text(help.frameGeometry()) + " not within " + Text(area)));
        // On the large screen it has its full size.
        if (screen == 0) QCOMPARE(help.size(), QSize(820, 560));
        help.close();
    }

    // The screen preview fills the free area of the main window's screen, its frame
    // included, on either screen.
    void previewOpensWhollyOnTheMainWindowsScreen_data()
    {
        QTest::addColumn<QRect>("mainAt");
        QTest::addColumn<int>("screen");
        QTest::newRow("large screen") << QRect(100, 100, 640, 480) << 0;
        QTest::newRow("small screen") << QRect(1300, 50, 640, 480) << 1;
    }
    void previewOpensWhollyOnTheMainWindowsScreen()
    {
        QFETCH(QRect, mainAt);
        QFETCH(int, screen);
        TempDir dir;
        reports::ScreenTextWriter w;
        QVERIFY(w.Create(dir / "Temp.Txt").has_value());
        for (int i = 0; i < 100; ++i) w.WriteLine("line " + std::to_string(i));
        QVERIFY(w.Close().has_value());
        FakeServices services;
        services.main->setGeometry(mainAt);
        services.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(services.main.get()));
        QPointer<reports::ViewFrm> view = new reports::ViewFrm(services, dir / "Temp.Txt", w.LineOffsets());
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        const QRect area = screen == 0 ? Left() : Right();
        QVERIFY2(area.contains(view->frameGeometry()), qPrintable(Text(view->frameGeometry()) + " not within " + Text(area)));
        // It takes the screen's room, less its frame.
        QVERIFY(view->height() > area.height() * 3 / 4);
        view->close();
    }

    // Chart of accounts: a new row's title-type list shows the box's value, whatever the
    // account above it has; and both lists show every entry whole.
    void titleListShowsTheBoxOnANewRow_data()
    {
        QTest::addColumn<int>("aboveTitleType");
        QTest::addColumn<bool>("append");
        QTest::newRow("appended after a double-underline title") << 3 << true;
        QTest::newRow("appended after a page break") << 4 << true;
        QTest::newRow("inserted below a profit account") << 5 << false;
        QTest::newRow("appended after an entry account") << 0 << true;
    }
    void titleListShowsTheBoxOnANewRow()
    {
        QFETCH(int, aboveTitleType);
        QFETCH(bool, append);
        OpenChart({Account("1000", "Cash", 1, 1, 0), Account("9000", "Above", 8, 4, aboveTitleType),
                   Account("9500", "Last", 9, 1, aboveTitleType)});
        auto* coa = static_cast<CoaFrm*>(services_->child.data());
        grid::GridWidget* g = coa->Grid();
        g->ScrollBar()->setFocus();
        if (append) {
            QTest::mouseClick(coa->CmdAdd(), Qt::LeftButton);
        } else {
            QTest::keyClick(g->ScrollBar(), Qt::Key_Up);  // on 9500: the new row goes in front of it
            QTest::mouseClick(coa->CmdIns(), Qt::LeftButton);
        }
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g->Box(1)));
        for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g->Box(4)));
        auto* titleLst = coa->findChild<QListWidget*>("TitleLst");
        QVERIFY(titleLst && titleLst->isVisible());
        QCOMPARE(g->Box(4)->text(), QString("0"));
        QCOMPARE(titleLst->currentRow(), 0);
        QVERIFY(titleLst->currentItem()->isSelected());
        coa->grab().save(QString("/tmp/windowfit_titlelst_%1.png").arg(aboveTitleType));
        // The type list likewise shows the type taken over from the account above.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g->Box(2)));
        auto* typeLst = coa->findChild<QListWidget*>("TypeLst");
        QCOMPARE(typeLst->currentRow(), g->Box(2)->text().toInt() - 1);
    }

    void chartListsShowEveryEntryWhole_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("row");
        for (auto [name, field] : {std::pair{"TypeLst", 2}, std::pair{"TitleLst", 4}}) {
            QTest::addRow("%s below the row", name) << QString(name) << field << 3;
            QTest::addRow("%s above the row", name) << QString(name) << field << 12;
        }
    }
    void chartListsShowEveryEntryWhole()
    {
        QFETCH(QString, list);
        QFETCH(int, field);
        QFETCH(int, row);
        std::vector<ledger::AccountRecord> chart;
        for (int i = 0; i < 30; ++i) chart.push_back(Account(std::to_string(1000 + 10 * i), "Account", 1 + i % 9, 1, i % 6));
        OpenChart(chart, "15");
        auto* coa = static_cast<CoaFrm*>(services_->child.data());
        grid::GridWidget* g = coa->Grid();
        // A click on the field in that row opens it with its list.
        const int px = g->RowPixels();
        const int x = platform::Px(field == 2 ? 1100 : 2300);
        QTest::mouseClick(g, Qt::LeftButton, {}, QPoint(x, row * px + px / 2));
        auto* w = coa->findChild<QListWidget*>(list);
        QVERIFY(w && w->isVisible());
        coa->grab().save(QString("/tmp/windowfit_%1_row%2.png").arg(list).arg(row));
        // Every entry's text fits the width left beside the scroll bar.
        for (int i = 0; i < w->count(); ++i) {
            const QString text = w->item(i)->text();
            const int need = w->fontMetrics().horizontalAdvance(text);
            QVERIFY2(need <= w->visualItemRect(w->item(i)).width() && need < w->viewport()->width(),
                     qPrintable(QString("\"%1\" needs %2, has %3").arg(text).arg(need).arg(w->viewport()->width())));
        }
        // Whole rows only, and nothing of the list outside the window part it stands on.
        const int rowH = w->sizeHintForRow(0);
        QCOMPARE(w->viewport()->height() % rowH, 0);
        const QRect inParent = w->geometry();
        QVERIFY2(w->parentWidget()->rect().contains(inParent), qPrintable(Text(inParent)));
        // It does not cover the open field, and stays above the buttons.
        const QRect box(g->Box(field)->mapTo(coa, QPoint(0, 0)), g->Box(field)->size());
        const QRect onForm(w->mapTo(coa, QPoint(0, 0)), w->size());
        QVERIFY2(!onForm.intersects(box), qPrintable(Text(onForm) + " covers " + Text(box)));
        QVERIFY(onForm.bottom() < coa->CmdAdd()->y());
    }

    // Transaction editor: the legend "* YTD Entry" under the grid stands clear of the Total
    // button, with its text whole.
    void ytdLegendStandsClearOfTotal()
    {
        dir_ = std::make_unique<TempDir>();
        WriteLedgerFiles(dir_->Path(), {Account("101", "Cash"), Account("401", "Sales", 3)},
                         {Transaction("Opening", "1", ledger::DayFromDate(2026, 1, 2), "101", 1000000, true),
                          Transaction("Opening", "1", ledger::DayFromDate(2026, 1, 2), "401", -1000000, true)},
                         {2}, 1);
        services_ = std::make_unique<FakeServices>();
        services_->LoadFrom(dir_->Path());
        services_->main->resize(700, 520);
        auto* trn = new TrnFrm(*services_);
        services_->ShowChildForm(trn);
        QVERIFY(QTest::qWaitForWindowExposed(trn));
        QLabel* legend = trn->Legend();
        QVERIFY(legend->isVisible());
        trn->grab().save("/tmp/windowfit_trnfrm_legend.png");
        const int textWidth = legend->fontMetrics().horizontalAdvance(legend->text());
        QVERIFY2(textWidth <= legend->contentsRect().width(), qPrintable(QString::number(textWidth)));
        const QRect total = trn->CmdTotal()->geometry();
        // Some room between them, as between the buttons themselves.
        const QRect around = legend->geometry().adjusted(0, 0, 4, 0);
        QVERIFY2(!around.intersects(total), qPrintable(Text(legend->geometry()) + " touches " + Text(total)));
        QVERIFY(legend->geometry().top() >= trn->Grid()->geometry().bottom());
    }

    void keepOnScreenLeavesAWindowInsideAlone()
    {
        QWidget w;
        w.resize(300, 200);
        w.move(100, 100);
        platform::KeepOnScreen(&w, QGuiApplication::screens().at(0));
        QCOMPARE(w.pos(), QPoint(100, 100));
        QCOMPARE(w.size(), QSize(300, 200));
        // Beyond the right edge: moved in; taller than the screen: shrunk to fit.
        w.move(1200, 100);
        w.resize(300, 2000);
        platform::KeepOnScreen(&w, QGuiApplication::screens().at(0));
        const QMargins m = platform::FrameMargins(&w);
        QCOMPARE(w.x() + 300 + m.left() + m.right(), 1280);
        QCOMPARE(w.height(), 1024 - m.top() - m.bottom());
        QCOMPARE(w.y(), 0);
    }
};

// The test program starts Qt on the two screens of this desktop.
int main(int argc, char** argv)
{
    QTemporaryDir dir;
    const QString config = dir.filePath("screens.json");
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly)) return 2;
    f.write(R"({"windowFrameMargins": true, "screens": [
        {"name": "Large", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "Small", "x": 1280, "y": 0, "width": 800, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    WindowFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "windowfit_test.moc"
