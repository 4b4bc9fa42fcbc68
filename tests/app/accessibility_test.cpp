// The program's windows as a screen reader sees them, through Qt's own accessibility
// interfaces (what the desktop's accessibility bus reads): the role, name and description
// of the controls, the grids as tables, the focus a reader follows, and no control a
// bookkeeper types into or ticks without a name.
#include <QAccessible>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "accounts/coafrm.h"
#include "app/openfrm.h"
#include "app/changed.h"
#include "app/firststartfrm.h"
#include "bankrec/bankrecfrm.h"
#include "check/checkfrm.h"
#include "config/cfgfrm.h"
#include "dialogs/calcfrm.h"
#include "dialogs/inputfrm.h"
#include "dialogs/msgfrm.h"
#include "grid/gridaccessible.h"
#include "grid/gridwidget.h"
#include "import/importfrm.h"
#include "ledger/day.h"
#include "ledgerbuilder.h"
#include "periods/pchange.h"
#include "platform/contrast.h"
#include "platform/helpviewer.h"
#include "platform/twips.h"
#include "reports/printsetupfrm.h"
#include "reports/reportfrm.h"
#include "reports/screentext.h"
#include "reports/viewfrm.h"
#include "support/fakeservices.h"
#include "support/templedger.h"
#include "transactions/trnfrm.h"

using namespace testsupport;

namespace {

// What the accessibility bus was told, in order (where a bridge to a reader is active:
// the grid also reports each focus it tells, which the tests follow).
struct Told {
    // The kind of event. The tests look for Focus and NameChanged and pass over the rest.
    QAccessible::Event Type;
    // Compared by address with a live widget and not dereferenced, so an entry may outlast the
    // object it names.
    QObject* Object;
    // For a focus told by the grid this is the cell's child index, the same number
    // GridAccessible::CellIndex gives, so the two can be compared directly.
    int Child;
};
// Global because Qt's update handler is a plain function without a context pointer. It is filled
// by Record and, in the grid test, by a lambda on ReaderFocusTold; Listen empties it.
std::vector<Told> told;

// Matches the signature QAccessible::installUpdateHandler expects. Qt calls the handler while
// accessibility is active, so a test that must also pass without a bridge needs another source of
// events.
void Record(QAccessibleEvent* e) { told.push_back({e->type(), e->object(), e->child()}); }

// Starts recording afresh.
void Listen() { told.clear(); }

// Accepts a null interface and gives an empty string, so a missing cell or header turns into a
// failed comparison instead of a crash.
QString Name(QAccessibleInterface* i) { return i ? i->text(QAccessible::Name) : QString(); }

// What a reader calls a control: its name, or the label tied to it (the desktop names a
// combo box by its text and its label by the relation).
bool Called(QAccessibleInterface* i, const QString& name)
{
    // The control's own name is tried first, and as it stands: an ampersand in it is not removed.
    if (Name(i) == name) return true;
    // A caption keeps the & that marks its access key, so it is dropped before comparing: "&Name"
    // then matches "Name".
    for (const auto& rel : i->relations(QAccessible::Label))
        if (Name(rel.first).remove('&') == name) return true;
    return false;
}

// Every interface under root, depth first (table cells and list lines included).
void Walk(QAccessibleInterface* root, const std::function<void(QAccessibleInterface*)>& visit, int depth = 0)
{
    // The root is depth 0, so levels 0 to 30 are visited. The limit ends the recursion should an
    // interface turn up among its own descendants; a null child is skipped by the same line.
    if (!root || depth > 30) return;
    visit(root);
    // A parent is visited before its children and the children in index order, so callers that
    // keep the first match get the outermost, earliest one.
    for (int i = 0; i < root->childCount(); ++i) Walk(root->child(i), visit, depth + 1);
}

// Role and name must both match, which keeps apart an edit box and a column header that are both
// called "Check Number".
QAccessibleInterface* Find(QWidget* window, QAccessible::Role role, const QString& name)
{
    QAccessibleInterface* found = nullptr;
    // Walk has no early exit; the !found test keeps the first match while the rest of the tree is
    // still visited. Without a match the result is null, which the callers check.
    Walk(QAccessible::queryAccessibleInterface(window), [&](QAccessibleInterface* i) {
        if (!found && i->role() == role && Called(i, name)) found = i;
    });
    return found;
}

// The controls a user types into, ticks, chooses from or moves through: each must say
// what it is.
bool TakesInput(QAccessible::Role r)
{
    // Add a role here when a window gains a new kind of control. noControlWithoutAName demands a
    // name for each of these roles even where the control cannot take the focus, and
    // accessKeysReachTheirControls accepts no other role as a target.
    switch (r) {
    case QAccessible::EditableText:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Tree:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::PushButton:
        return true;
    // Static text, cells, headers and list entries end here; the nameless check looks at some of
    // them separately, by their focusable state.
    default: return false;
    }
}

// How far the pixels of two pictures of the same place differ: the number of pixels whose
// colours stand at 3:1 or more against each other.
int MarkedPixels(const QImage& a, const QImage& b)
{
    // The loops stop at the smaller width and height, so pictures of different size are compared
    // on their common top left part.
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (platform::ContrastRatio(a.pixelColor(x, y), b.pixelColor(x, y)) >= platform::kMarkContrast) ++n;
    return n;
}

// Each name must be one that Open knows: for an unknown name Open returns null and the row fails.
// A window added to Open is covered by the nameless check once it is listed here too.
const char* const kWindows[] = {"TrnFrm", "CoaFrm",  "PChange", "ReportFrm", "CfgFrm",   "BankRecFrm", "ChangeD",
                                "MsgFrm", "InputFrm", "CalcFrm", "ViewFrm",   "HelpViewer", "CheckFrm", "ImportFrm", "OpenFrm",
                                "PrintSetupFrm", "FirstStartFrm"};

}  // namespace

// QtTest calls init, the test and cleanup for each data row, so a row gets its own ledger
// directory, services and window and leaves nothing for the next. The slots ending in _data supply
// the rows for the test of the same name.
class AccessibilityTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> dir_;
    // The hosted forms are constructed with a reference to this object, so it has to outlive them.
    // It also holds the main window that hosts them and that some separate windows are given.
    std::unique_ptr<FakeServices> svc_;
    std::unique_ptr<QWidget> own_;  // a window not hosted by the fake main window

    // The order matters: the directory must exist before make writes into it, and the files must
    // be there before LoadFrom reads them.
    void Load(const std::function<void(const std::filesystem::path&)>& make)
    {
        dir_ = std::make_unique<TempDir>();
        make(dir_->Path());
        svc_ = std::make_unique<FakeServices>();
        svc_->LoadFrom(dir_->Path());
    }
    void LoadDemo()
    {
        Load([](const std::filesystem::path& d) { QVERIFY(ledgerbuilder::MakeDemo(d)); });
    }

    // Shows a form inside the fake main window and returns it, or null if the main window does not
    // become active. Key and focus tests depend on that, because a Qt widget reports hasFocus()
    // only in the active window.
    QWidget* Host(QWidget* form)
    {
        svc_->ShowChildForm(form);
        QApplication::setActiveWindow(svc_->main.get());
        if (!QTest::qWaitForWindowActive(svc_->main.get())) return nullptr;
        // Gives queued events, such as a delayed focus change or a repaint, time to run before the
        // test looks at the form.
        QTest::qWait(20);
        return form;
    }
    // Takes ownership of a top-level window, so w must come from new. It waits for the window to
    // be exposed, not active; tests that need the focus wait for it themselves with QTRY_VERIFY.
    QWidget* Own(QWidget* w)
    {
        own_.reset(w);
        w->show();
        QApplication::setActiveWindow(w);
        if (!QTest::qWaitForWindowExposed(w)) return nullptr;
        QTest::qWait(20);
        return w;
    }

    // One of the program's windows, open on the demo ledger.
    QWidget* Open(const QString& window)
    {
        // Must come first: it creates svc_ anew, and main on the next line points into it.
        LoadDemo();
        QWidget* main = svc_->main.get();
        if (window == "TrnFrm") return Host(new TrnFrm(*svc_));
        if (window == "CoaFrm") return Host(new CoaFrm(*svc_));
        if (window == "PChange") return Host(new PChange(*svc_));
        if (window == "ReportFrm") return Host(new ReportFrm(*svc_));
        if (window == "CfgFrm") return Host(new CfgFrm(*svc_));
        if (window == "BankRecFrm") return Host(new BankRecFrm(*svc_));
        if (window == "ChangeD") return Host(new ChangeD(*svc_));
        // The two-line text comes back in the MsgFrm row of controlsSayWhatTheyAre, which looks
        // for it in the alert's description; change both together.
        if (window == "MsgFrm") return Own(new MsgFrm("Delete this account?\nCash in Bank", true, 2, main));
        if (window == "InputFrm")
            return Own(new InputFrm(main, "Display the balance of the account entered below.", "1030", false, 4, {}));
        if (window == "CalcFrm") return Own(new CalcFrm(main));
        // Does not go through Own because ShowTopic itself shows the window, as escClosesTheHelp
        // also relies on when it reopens the help.
        if (window == "HelpViewer") {
            auto* help = new platform::HelpViewer;
            help->ShowTopic(1040);
            own_.reset(help);
            QApplication::setActiveWindow(help);
            return QTest::qWaitForWindowExposed(help) ? help : nullptr;
        }
        if (window == "CheckFrm") return Own(new CheckFrm(dir_->Path(), main));
        if (window == "PrintSetupFrm") return Own(new PrintSetupFrm(main));
        if (window == "FirstStartFrm") return Own(new FirstStartFrm(main));
        if (window == "OpenFrm") {
            // OpenFrm is given no path and loads the ledger from the current directory, so the
            // demo's directory has to be current before LoadLedger. cleanup() moves away from it
            // again.
            QDir::setCurrent(QString::fromStdString(dir_->Path().string()));
            auto* frm = new OpenFrm;
            if (!frm->LoadLedger()) return nullptr;
            return Own(frm);
        }
        if (window == "ImportFrm") {
            const auto file = dir_->Path() / "statement.csv";
            // One withdrawal and one deposit, both with an empty check column, under a heading
            // line: enough for the import window to have entries to show.
            WriteBytes(file, "Date,Description,Amount,Check\n03/30/2026,OFFICE DEPOT #55,-19.99,\n"
                             "03/31/2026,INTEREST,3.12,\n");
            OpenImport(*svc_, file);
            QApplication::setActiveWindow(svc_->main.get());
            // OpenImport hands back no window here; the form is found as the services' current
            // child, and a null child means that none was opened.
            if (!svc_->child || !QTest::qWaitForWindowActive(svc_->main.get())) return nullptr;
            return svc_->child;
        }
        if (window == "ViewFrm") {
            reports::ScreenTextWriter w;
            const auto file = dir_->Path() / "Temp.Txt";
            if (!w.Create(file)) return nullptr;
            for (int i = 1; i <= 80; ++i) w.WriteLine(i == 2 ? "" : "Report line " + std::to_string(i));
            // The file is closed before the viewer gets its path, and the line offsets collected
            // while writing go with it.
            if (!w.Close()) return nullptr;
            return Own(new reports::ViewFrm(*svc_, file, w.LineOffsets()));
        }
        // Reached for a name that none of the branches above handles; the tests turn the null into
        // a failure.
        return nullptr;
    }

private slots:
    // Installed once for the whole run; init() empties the record before each test or data row.
    void initTestCase() { QAccessible::installUpdateHandler(Record); }
    void init() { Listen(); }
    void cleanup()
    {
        // The separate window goes first. It may use svc_, and where it has the main window as its
        // Qt parent, destroying svc_ first would delete it and leave own_ with a dangling pointer.
        own_.reset();
        // An OpenFrm row makes the ledger's directory the current one, and some platforms refuse
        // to remove a current directory, so this has to come before dir_.reset().
        QDir::setCurrent(QDir::tempPath());
        svc_.reset();
        dir_.reset();
    }

    // The controls of each window with the role, name and (where one is given) the part of
    // the description a screen reader must find.
    void controlsSayWhatTheyAre_data()
    {
        QTest::addColumn<QString>("window");
        // The role is carried as an int and turned back with QAccessible::Role(role) in the test.
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        const int edit = QAccessible::EditableText, check = QAccessible::CheckBox;
        // The description may be left out: it is then empty, and contains() is true for an empty
        // string, so such a row checks role and name alone.
        auto row = [](const char* window, int role, const QString& name, const QString& description = {}) {
            QTest::addRow("%s: %s", window, qPrintable(name)) << QString(window) << role << name << description;
        };
        row("TrnFrm", QAccessible::Table, "Transactions", "Use arrow keys");
        row("TrnFrm", edit, "Description", "Enter or edit Description, press <Enter> to continue");
        row("TrnFrm", edit, "Check Number", "Enter or edit Check Number");
        row("TrnFrm", edit, "Date", "Enter or edit Date");
        row("TrnFrm", edit, "Account Number", "Enter or select Account Number");
        row("TrnFrm", edit, "Account Description", "Enter or select Acct. Description");
        row("TrnFrm", edit, "Amount", "<*> Toggles YTD Entry");
        // Gets the same row title as the edit box "Check Number" above; the role printed in the
        // failure message tells the two apart.
        row("TrnFrm", QAccessible::ColumnHeader, "Check Number");
        row("CoaFrm", QAccessible::Table, "Chart of Accounts");
        row("CoaFrm", edit, "Account Number", "Enter account number");
        row("CoaFrm", edit, "Title Type", "Title types other than 0 are non-entry accounts.");
        row("CoaFrm", edit, "Prior % of Sales", "Enter prior year % of sales");
        row("CoaFrm", QAccessible::ColumnHeader, "Account Description");
        row("PChange", QAccessible::Table, "Transactions");
        row("PChange", QAccessible::ColumnHeader, "Amount");
        for (const char* r : {"Transaction Listing", "General Ledger", "Income Statement", "Balance Sheet",
                              "Chart of Accounts", "Account Summary", "Print to Screen", "Sort Transactions"})
            row("ReportFrm", check, r);
        row("ReportFrm", QAccessible::List, "Periods to Print");
        row("ReportFrm", edit, "Report Date");
        for (const char* f : {"Name on Financial Statements", "Income Statement Heading Line 1",
                              "Income Statement Heading Line 2", "Income Statement Footer Stmt.",
                              "Balance Sheet Heading Line 1", "Balance Sheet Heading Line 2", "Balance Sheet Footer Stmt.",
                              "Bank Account Number"})
            row("CfgFrm", edit, f);
        row("CfgFrm", check, "Transaction Listing printed wth descriptions.");
        row("CfgFrm", check, "Chart of Accounts printed with balances.");
        row("CfgFrm", check, "Print zero balance accounts on statements.");
        row("CfgFrm", QAccessible::ComboBox, "Printer Font Name");
        row("BankRecFrm", edit, "Balance from Bank Statement");
        // Makes ten rows, from "Adjustment 1 Description" to "Adjustment 5 Amount".
        for (int k = 1; k <= 5; ++k) {
            row("BankRecFrm", edit, QString("Adjustment %1 Description").arg(k));
            row("BankRecFrm", edit, QString("Adjustment %1 Amount").arg(k));
        }
        row("BankRecFrm", edit, "GL Balance for Account");
        row("BankRecFrm", QAccessible::List, "Checks and Deposits for Period");
        row("BankRecFrm", QAccessible::List, "Outstanding Checks and Deposits");
        row("MsgFrm", QAccessible::AlertMessage, "VOZE", "Delete this account?\nCash in Bank");
        row("InputFrm", edit, "Display the balance of the account entered below.");
        // The display is found by what it shows: a calculator just opened reads "0.".
        row("CalcFrm", QAccessible::StaticText, "0.", "Calculator display");
        row("ViewFrm", QAccessible::List, "Report");
        row("ViewFrm", QAccessible::ListItem, "Report line 1");
        // A reader would say nothing for an empty line, so the list must call it "blank". The
        // preview's second line, written empty in Open, is the one found here.
        row("ViewFrm", QAccessible::ListItem, "blank");
        row("HelpViewer", edit, "Search");
        row("HelpViewer", QAccessible::List, "Contents");
    }
    void controlsSayWhatTheyAre()
    {
        QFETCH(QString, window);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QWidget* w = Open(window);
        QVERIFY(w);
        QAccessibleInterface* control = Find(w, QAccessible::Role(role), name);
        // The role is printed in hexadecimal, the form in which Qt's QAccessible::Role values are
        // listed.
        QVERIFY2(control, qPrintable(QString("no control named \"%1\" of role %2").arg(name).arg(role, 0, 16)));
        QVERIFY2(control->text(QAccessible::Description).contains(description),
                 qPrintable(control->text(QAccessible::Description)));
    }

    // One walk through every window: nothing a user types into, ticks or chooses from is
    // without a name.
    void noControlWithoutAName_data()
    {
        QTest::addColumn<QString>("window");
        for (const char* w : kWindows) QTest::newRow(w) << QString(w);
    }
    void noControlWithoutAName()
    {
        QFETCH(QString, window);
        QWidget* w = Open(window);
        QVERIFY(w);
        QStringList nameless;
        int seen = 0;
        Walk(QAccessible::queryAccessibleInterface(w), [&](QAccessibleInterface* i) {
            const QAccessible::Role r = i->role();
            // Cells and list entries are read by their text, which may be empty.
            const bool entry = r == QAccessible::Cell || r == QAccessible::ColumnHeader || r == QAccessible::ListItem ||
                               r == QAccessible::TreeItem;
            // Roles from TakesInput are checked whether or not they can take the focus. Another
            // role is checked if it is focusable and not an entry, which brings in a focusable
            // static text such as the calculator's display.
            if (!TakesInput(r) && (entry || !i->state().focusable)) return;
            ++seen;
            // Stricter than Called: the control's own name must not be blank, and a label tied to
            // it does not make up for an empty one.
            if (Name(i).trimmed().isEmpty()) {
                // An interface need not have a QObject behind it, so the message falls back to "?"
                // when there is none.
                QObject* o = i->object();
                nameless << QString("%1 (role %2)").arg(o ? o->objectName() + " " + o->metaObject()->className() : "?")
                                .arg(int(i->role()), 0, 16);
            }
        });
        // Without this, a window whose accessible tree is empty would pass, as it has no nameless
        // control either.
        QVERIFY(seen > 0);
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(", ")));
    }

    // The transaction editor's grid: a table of the period's records with the painted
    // headings, the current record's first cell focused, and the reader told of it after
    // every move, a Find and an edit.
    void gridIsATableTheFocusFollows()
    {
        using ledger::DayFromDate;
        // Amounts are in ten-thousandths: -1200000 must read "-120.00" below. The two "Rent
        // January" records differ in account and sign, which shows whether Find and the cells hit
        // the right one.
        Load([](const std::filesystem::path& d) {
            WriteLedgerFiles(d, {Account("100", "Assets", 1, 1, 1), Account("103", "Cash in Bank"), Account("601", "Rent", 6)},
                             {Transaction("Opening cash", "", DayFromDate(2026, 1, 2), "103", 5000000),
                              Transaction("Rent January", "101", DayFromDate(2026, 1, 5), "601", 1200000),
                              Transaction("Rent January", "101", DayFromDate(2026, 1, 5), "103", -1200000)},
                             {3}, 1);
        });
        auto* frm = static_cast<TrnFrm*>(Host(new TrnFrm(*svc_)));
        QVERIFY(frm);
        grid::GridWidget* grid = frm->Grid();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(grid);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Table);
        QAccessibleTableInterface* table = iface->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 4);  // three records and the empty row after them
        QCOMPARE(table->columnCount(), 6);
        QCOMPARE(table->columnDescription(0), QString("Description"));
        QCOMPARE(table->columnDescription(4), QString("Amount"));
        QCOMPARE(Name(table->cellAt(1, 0)), QString("Rent January"));
        QCOMPARE(Name(table->cellAt(1, 1)), QString("101"));
        QCOMPARE(Name(table->cellAt(1, 3)), QString("601"));
        QCOMPARE(Name(table->cellAt(2, 4)), QString("-120.00"));
        // The row after the last record has cells with empty text. Name also gives an empty string
        // for a null interface, so this line alone does not prove that the cell exists.
        QCOMPARE(Name(table->cellAt(3, 0)), QString());
        QAccessibleTableCellInterface* cell = table->cellAt(1, 4)->tableCellInterface();
        QVERIFY(cell);
        QCOMPARE(cell->rowIndex(), 1);
        QCOMPARE(cell->columnIndex(), 4);
        // value(0) gives null for an empty list, which Name turns into an empty string, so a
        // missing header fails the comparison cleanly.
        QCOMPARE(Name(cell->columnHeaderCells().value(0)), QString("Amount"));
        // The cell's index among the grid's children must agree with CellIndex, because the focus
        // reports carry that index and the checks below compare against it.
        QCOMPARE(iface->indexOfChild(table->cellAt(1, 4)), static_cast<grid::GridAccessible*>(iface)->CellIndex(1, 4));
        // The first cell's description carries other fields of its record as well, so a reader
        // that lands on it hears more than the Description column.
        QVERIFY(table->cellAt(1, 0)->text(QAccessible::Description).contains("Check Number 101"));

        // Opened at the empty row after the last record, with the scroll bar holding the keys.
        QVERIFY(grid->ScrollBar()->hasFocus());
        // The row of the cell a reader would follow, or -1 if nothing is focused or the focused
        // child is not a table cell.
        auto focusedCell = [&] {
            QAccessibleInterface* f = iface->focusChild();
            return f && f->tableCellInterface() ? f->tableCellInterface()->rowIndex() : -1;
        };
        // Searches from the newest entry back and passes over events of other objects, such as the
        // scroll bar or an edit box. It gives -1 while nothing has been told, so QTRY_COMPARE goes
        // on waiting.
        auto lastFocusTold = [&]() -> int {
            for (auto it = told.rbegin(); it != told.rend(); ++it)
                if (it->Type == QAccessible::Focus && it->Object == grid) return it->Child;
            return -1;
        };
        QCOMPARE(focusedCell(), 3);
        // Makes the test work without an active bridge, when Record gets no events. With a bridge
        // the same focus may be recorded twice, which does no harm because the latest entry is the
        // one used. It is connected after opening, so the first focus is not in the list.
        QObject::connect(grid, &grid::GridWidget::ReaderFocusTold, grid,
                         [grid](int child) { told.push_back({QAccessible::Focus, grid, child}); });

        Listen();
        // Keys go to the scroll bar because it holds the keyboard while browsing. From the empty
        // row 3, Up must lead to row 2, the last record.
        QTest::keyClick(grid->ScrollBar(), Qt::Key_Up);
        QTRY_COMPARE(lastFocusTold(), static_cast<grid::GridAccessible*>(iface)->CellIndex(2, 0));
        QCOMPARE(focusedCell(), 2);
        QVERIFY(iface->focusChild()->state().focused);
        QVERIFY(table->isRowSelected(2));

        Listen();
        QTest::keyClick(grid->ScrollBar(), Qt::Key_Home);
        QTRY_COMPARE(lastFocusTold(), static_cast<grid::GridAccessible*>(iface)->CellIndex(0, 0));
        QCOMPARE(Name(iface->focusChild()), QString("Opening cash"));

        // Find: the record found is the focused one and the reader is told.
        Listen();
        // The answer is scripted before the click, since the click is what asks for it. Typed in
        // capitals, "RENT" must still find "Rent January", and from row 0 the first match is row
        // 1, not row 2.
        svc_->prompter.Type("RENT");
        QTest::mouseClick(frm->CmdFind(), Qt::LeftButton);
        QTRY_COMPARE(lastFocusTold(), static_cast<grid::GridAccessible*>(iface)->CellIndex(1, 0));
        QCOMPARE(Name(iface->focusChild()), QString("Rent January"));

        // An edit of one field: back in Browse mode the reader hears the stored text.
        Listen();
        // The middle of the first row below the kTopRows rows at the top. The current row is drawn
        // there, so after the Find the click lands on record 1.
        const int y = grid::kTopRows * grid->RowPixels() + grid->RowPixels() / 2;
        QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(platform::Px(400), y));
        QLineEdit* box = grid->Box(1);
        QTRY_VERIFY(box->hasFocus());
        // Checked in both directions: the edit box names the grid as its parent, and the next line
        // finds it among the grid's children. A reader moving up or down the tree needs both.
        QCOMPARE(QAccessible::queryAccessibleInterface(box)->parent(), iface);
        QVERIFY(iface->indexOfChild(QAccessible::queryAccessibleInterface(box)) >= 0);
        // With the old text selected, typing replaces "Rent January" instead of adding to it.
        box->selectAll();
        QTest::keyClicks(box, "Rent February");
        QTest::keyClick(box, Qt::Key_Return);
        // Return ends the edit and gives the keyboard back to the scroll bar; the focus is told
        // again for the same cell, now with the new text.
        QTRY_VERIFY(grid->ScrollBar()->hasFocus());
        QTRY_COMPARE(lastFocusTold(), static_cast<grid::GridAccessible*>(iface)->CellIndex(1, 0));
        QCOMPARE(Name(iface->focusChild()), QString("Rent February"));
    }

    // The chart editor and the period-break editor: the same table, on their own headings.
    void otherGridsAreTables_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("heading");
        QTest::newRow("chart of accounts") << "CoaFrm" << 5 << "Account Description";
        QTest::newRow("period breaks") << "PChange" << 1 << "Check Number";
    }
    void otherGridsAreTables()
    {
        QFETCH(QString, window);
        QFETCH(int, column);
        QFETCH(QString, heading);
        QWidget* w = Open(window);
        QVERIFY(w);
        auto* grid = w->findChild<grid::GridWidget*>();
        QVERIFY(grid);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(grid);
        QAccessibleTableInterface* table = iface->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->columnDescription(column), heading);
        const int records = window == "CoaFrm" ? svc_->ledger.AcctCount() : svc_->ledger.TrnCount();
        QCOMPARE(table->rowCount(), records + (window == "CoaFrm" ? 1 : 0));
        // From the empty row after the last record (the chart opens there) to the last one.
        if (grid->Engine()->CurrentRecord() > grid->Editor()->LastRecord())
            QTest::keyClick(grid->ScrollBar(), Qt::Key_Up);
        // Each row prints what the grid paints for its record.
        const int at = grid->Engine()->CurrentRecord() - grid->Editor()->FirstRecord();
        // Row 0 of the table stands for the editor's FirstRecord, so the record number less that
        // one is the row index; it must be in range before cellAt is used.
        QVERIFY(at >= 0 && at < table->rowCount());
        QVERIFY(grid->Engine()->CurrentRecord() <= grid->Editor()->LastRecord());
        // Blank texts are dropped here and empty names below, so the two lists compare texts and
        // their order but not the columns they stand in.
        QStringList painted;
        for (const auto& c : grid->Editor()->DrawRow(grid->Engine()->CurrentRecord()))
            if (!QString::fromLatin1(c.Text.c_str()).trimmed().isEmpty()) painted << QString::fromLatin1(c.Text.c_str()).trimmed();
        QStringList read;
        for (int c = 0; c < table->columnCount(); ++c)
            if (!Name(table->cellAt(at, c)).isEmpty()) read << Name(table->cellAt(at, c));
        QCOMPARE(read, painted);
        QVERIFY(grid->ScrollBar()->hasFocus());
        // The keyboard focus stays with the scroll bar while the table reports the current row's
        // first cell as focused; the grid's accessible interface has to keep both true at once.
        QCOMPARE(iface->focusChild(), table->cellAt(at, 0));
    }

    // Access keys: each report's box and each configuration field is reached (and a box
    // ticked) by Alt and the letter its caption underlines.
    void accessKeysReachTheirControls_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QChar>("key");
        QTest::addColumn<QString>("focused");
        // Whether the key also toggles the control. It is false for text and combo boxes, where
        // the key just moves the focus.
        QTest::addColumn<bool>("ticks");
        const std::pair<char, const char*> reports[] = {{'T', "Transaction Listing"}, {'G', "General Ledger"},
                                                        {'I', "Income Statement"},    {'B', "Balance Sheet"},
                                                        {'A', "Chart of Accounts"},   {'M', "Account Summary"},
                                                        {'N', "Print to Screen"},     {'D', "Report Date"}};
        for (auto [k, name] : reports)
            QTest::addRow("Reports, Alt+%c", k) << "ReportFrm" << QChar(k) << QString(name) << (k != 'D');
        const std::pair<char, const char*> fields[] = {
            {'N', "Name on Financial Statements"}, {'I', "Income Statement Heading Line 1"},
            {'G', "Income Statement Heading Line 2"}, {'T', "Income Statement Footer Stmt."},
            {'B', "Balance Sheet Heading Line 1"}, {'E', "Balance Sheet Heading Line 2"},
            {'O', "Balance Sheet Footer Stmt."}, {'A', "Bank Account Number"},
            {'M', "Printer Font Name"}, {'P', "Transaction Listing printed wth descriptions."},
            {'L', "Chart of Accounts printed with balances."}, {'Z', "Print zero balance accounts on statements."}};
        for (auto [k, name] : fields)
            QTest::addRow("Configuration, Alt+%c", k) << "CfgFrm" << QChar(k) << QString(name) << (k == 'P' || k == 'L' || k == 'Z');
    }
    void accessKeysReachTheirControls()
    {
        QFETCH(QString, window);
        QFETCH(QChar, key);
        QFETCH(QString, focused);
        QFETCH(bool, ticks);
        QWidget* w = Open(window);
        QVERIFY(w);
        QWidget* target = nullptr;
        Walk(QAccessible::queryAccessibleInterface(w), [&](QAccessibleInterface* i) {
            auto* o = qobject_cast<QWidget*>(i->object());
            // Takes the first match that can hold the focus. Interfaces without a widget drop out
            // because qobject_cast gives null for them.
            if (!target && o && o->focusPolicy() != Qt::NoFocus && TakesInput(i->role()) && Called(i, focused)) target = o;
        });
        QVERIFY(target);
        // Null for a text or combo box; before is then false and the check of the tick at the end
        // is skipped.
        auto* box = qobject_cast<QAbstractButton*>(target);
        const bool before = box && box->isChecked();
        // Away from the control first, so that reaching it is the key's doing.
        if (target->hasFocus()) QTest::keyClick(target, Qt::Key_Tab);
        QVERIFY(!target->hasFocus());
        // Sent to whatever holds the focus, not to the target, as when a user presses the key
        // elsewhere in the window.
        QTest::keyClick(QApplication::focusWidget(), key.toLatin1(), Qt::AltModifier);
        QTRY_VERIFY(target->hasFocus());
        // before != ticks is the expected state: an unticked box with ticks set must end ticked, a
        // ticked one unticked, and with ticks false the state must stay as it was.
        if (box) QTRY_COMPARE(box->isChecked(), before != ticks);
    }

    // The focused control shows a mark that stands at 3:1 against what is there without
    // the focus: a picture of the control and its caption with the focus and one without
    // differ in at least a frame's worth of pixels by that much.
    void focusShowsAMark_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::newRow("report check box") << "ReportFrm" << "Income Statement";
        QTest::newRow("configuration check box") << "CfgFrm" << "Chart of Accounts printed with balances.";
        QTest::newRow("configuration text box") << "CfgFrm" << "Balance Sheet Heading Line 1";
        QTest::newRow("reconciliation field") << "BankRecFrm" << "Adjustment 1 Amount";
        QTest::newRow("reconciliation list item") << "BankRecFrm" << "Checks and Deposits for Period";
        QTest::newRow("transaction grid") << "TrnFrm" << "Current row";
        QTest::newRow("chart grid") << "CoaFrm" << "Current row";
        QTest::newRow("editor button") << "TrnFrm" << "Total";
        QTest::newRow("configuration button") << "CfgFrm" << "Save";
        QTest::newRow("reconciliation button") << "BankRecFrm" << "Print";
        QTest::newRow("report date") << "ReportFrm" << "Report Date";
        QTest::newRow("periods list") << "ReportFrm" << "Periods to Print";
    }
    void focusShowsAMark()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QWidget* w = Open(window);
        QVERIFY(w);
        QWidget* target = nullptr;
        QWidget* caption = nullptr;
        Walk(QAccessible::queryAccessibleInterface(w), [&](QAccessibleInterface* i) {
            auto* o = qobject_cast<QWidget*>(i->object());
            // For the two grid rows the control called "Current row" is the grid's scroll bar,
            // which holds the focus on the grid's behalf.
            if (target || !o || !Called(i, control) || o->focusPolicy() == Qt::NoFocus) return;
            target = o;
            for (const auto& rel : i->relations(QAccessible::Label))
                caption = qobject_cast<QWidget*>(rel.first->object());
        });
        QVERIFY(target);
        QWidget* parent = target->parentWidget();
        QRect area = target->geometry();
        // geometry() is relative to the parent, so the caption's rectangle can be joined only if
        // both have the same parent.
        if (caption && caption->parentWidget() == parent) area = area.united(caption->geometry());
        // Four pixels more on each side, so that a focus frame drawn just outside the control is
        // in the picture.
        area.adjust(-4, -4, 4, 4);
        // The mark of a grid is the box around its current row, beside the scroll bar.
        auto* grid = w->findChild<grid::GridWidget*>();
        if (grid && target == grid->ScrollBar()) area = area.united(grid->geometry());
        auto* list = qobject_cast<QListWidget*>(target);
        // A list without a current row might have no item to mark. NoUpdate leaves the selection
        // alone, and as this comes before both pictures it adds no difference between them.
        if (list && list->currentRow() < 0) list->setCurrentRow(0, QItemSelectionModel::NoUpdate);

        QWidget* elsewhere = nullptr;
        // Finds a place to park the focus. It must lie outside the area, or its own focus mark
        // would appear in the picture taken without the target's; its rectangle goes through
        // global coordinates into the parent's. The last candidate wins.
        for (QWidget* c : w->findChildren<QWidget*>())
            if (c != target && c->isVisible() && c->isEnabled() && c->focusPolicy() & Qt::TabFocus &&
                !qobject_cast<QListWidget*>(c) && !area.intersects(QRect(parent->mapFromGlobal(c->mapToGlobal(QPoint(0, 0))), c->size())))
                elsewhere = c;
        QVERIFY(elsewhere);
        // The Tab reason matters: Qt records a focus change made from the keyboard, and a style
        // may draw its frame only after one.
        elsewhere->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!target->hasFocus());
        // Lets the repaint after the focus change happen before the picture is taken; the same
        // holds for the second wait below.
        QTest::qWait(20);
        const QImage without = parent->grab(area).toImage();
        target->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(target->hasFocus());
        QTest::qWait(20);
        const QImage with = parent->grab(area).toImage();
        // The outline of the control one pixel thick: a control of 100 by 20 pixels needs 240
        // marked pixels. For a grid the size is that of its scroll bar, although the picture takes
        // in the whole grid.
        const int frame = 2 * (target->width() + target->height());
        const int marked = MarkedPixels(with, without);
        QVERIFY2(marked >= frame, qPrintable(QString("%1 pixels marked, a frame is %2").arg(marked).arg(frame)));
    }

    // Colours that carry text or mark the place: the prompt line's text on its highlight,
    // the current-row box on the grey grid.
    void promptLineAndRowBoxStandOut()
    {
        QWidget* w = Open("TrnFrm");
        QVERIFY(w);
        auto* grid = w->findChild<grid::GridWidget*>();
        const QPalette prompt = grid->PromptLabel()->palette();
        QVERIFY(platform::ContrastRatio(prompt.color(QPalette::Window), prompt.color(QPalette::WindowText)) >=
                platform::kTextContrast);
        const QImage picture = grid->grab().toImage();
        const int top = grid::kTopRows * grid->RowPixels();
        // Written out here and not read from the grid, so it has to be kept equal to the grid's
        // background.
        const QColor grey(192, 192, 192);
        // The first two and the last two pixel lines of the current row, so the box must be two
        // pixels thick at top and bottom. With rows of 20 pixels these are top, top + 1, top + 18
        // and top + 19.
        for (int y : {top, top + 1, top + grid->RowPixels() - 2, top + grid->RowPixels() - 1})
            QVERIFY2(platform::ContrastRatio(picture.pixelColor(grid->width() / 2, y), grey) >= platform::kMarkContrast,
                     qPrintable(QString("row box at %1: %2").arg(y).arg(picture.pixelColor(grid->width() / 2, y).name())));
    }

    // Esc closes the help, wherever in it the keyboard is.
    void escClosesTheHelp()
    {
        QWidget* help = Open("HelpViewer");
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QWidget* search = help->findChild<QLineEdit*>("SearchBox");
        search->setFocus();
        // With no focus widget the key goes to the window itself, so the test does not pass a null
        // widget to keyClick.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : help, Qt::Key_Escape);
        QTRY_VERIFY(!help->isVisible());
        // Esc must close the window without deleting it: the same object is shown again here, and
        // own_ still owns it.
        static_cast<platform::HelpViewer*>(help)->ShowTopic(1040);
        QTRY_VERIFY(help->isVisible());
        help->findChild<QWidget*>("HelpBrowser")->setFocus();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : help, Qt::Key_Escape);
        QTRY_VERIFY(!help->isVisible());
    }

    // Each working window, opened from the main window's menu, gives the keyboard to a
    // control a reader can name (not to the window's own unnamed area).
    void menuWindowsFocusANamedControl_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("focused");
        QTest::newRow("chart of accounts") << int(services::Command::ChartOfAcct) << "Current row";
        QTest::newRow("transactions") << int(services::Command::Transactions) << "Current row";
        QTest::newRow("period breaks") << int(services::Command::PeriodChange) << "Current row";
        QTest::newRow("reports") << int(services::Command::Reports) << "Transaction Listing";
        QTest::newRow("bank reconciliation") << int(services::Command::BankRec) << "Balance from Bank Statement";
        QTest::newRow("configuration") << int(services::Command::Configure) << "Name on Financial Statements";
    }
    void menuWindowsFocusANamedControl()
    {
        QFETCH(int, command);
        QFETCH(QString, focused);
        // Declared before the inner block, so the directory outlives the main window that has its
        // ledger open.
        QTemporaryDir dir;
        const QString before = QDir::currentPath();
        QDir::setCurrent(dir.path());
        QVERIFY(ledgerbuilder::MakeDemo(dir.path().toStdString()));
        {
            OpenFrm frm;
            QVERIFY(frm.LoadLedger());
            frm.show();
            QVERIFY(QTest::qWaitForWindowActive(&frm));
            // Goes through the menu action and not through Open, so the window gets its focus the
            // way it does for a user.
            frm.Action(services::Command(command))->trigger();
            QTest::qWait(50);
            QWidget* f = QApplication::focusWidget();
            QVERIFY(f);
            QAccessibleInterface* i = QAccessible::queryAccessibleInterface(f);
            QVERIFY2(Called(i, focused), qPrintable(QString("%1 \"%2\"").arg(f->metaObject()->className(), Name(i))));
            // For the three grid windows the focused widget is the scroll bar, and the grid is
            // looked up from its parent. The scroll bar's name is not enough there: the grid must
            // also report a focused cell.
            if (auto* grid = qobject_cast<grid::GridWidget*>(f->parentWidget()->findChild<grid::GridWidget*>())) {
                QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(grid)->focusChild();
                QVERIFY(cell && cell->role() == QAccessible::Cell);
            }
            frm.close();
        }
        // Comes after the block has destroyed the main window and before the temporary directory
        // is removed at the end of the function.
        QDir::setCurrent(before);
    }

    // The calculator's display holds the keyboard and its name follows what it shows.
    void calculatorSpeaksItsDisplay()
    {
        QWidget* w = Open("CalcFrm");
        QVERIFY(w);
        auto* calc = static_cast<CalcFrm*>(w);
        QTRY_VERIFY(calc->LblDisplay()->hasFocus());
        // Drops the events from opening the window, so that a name change found below comes from
        // the typing.
        Listen();
        QTest::keyClicks(calc->LblDisplay(), "12+30");
        QAccessibleInterface* display = QAccessible::queryAccessibleInterface(calc->LblDisplay());
        // After "12+30" the display shows the second number; Return then gives 12 + 30 as "= 42.".
        QCOMPARE(Name(display), QString("30."));
        QTest::keyClick(calc->LblDisplay(), Qt::Key_Return);
        QCOMPARE(Name(display), QString("= 42."));
        // Where a reader's bridge is active it hears each new display.
        if (QAccessible::isActive()) {
            const bool toldName = std::any_of(told.begin(), told.end(), [&](const Told& t) {
                return t.Type == QAccessible::NameChanged && t.Object == calc->LblDisplay();
            });
            QVERIFY(toldName);
        }
    }

    // The preview's top line is the focused one and follows the scroll bar.
    void previewFollowsItsTopLine()
    {
        QWidget* w = Open("ViewFrm");
        QVERIFY(w);
        auto* view = static_cast<reports::ViewFrm*>(w);
        QTRY_VERIFY(view->ScrollBar()->hasFocus());
        QAccessibleInterface* list = Find(view, QAccessible::List, "Report");
        QVERIFY(list);
        QCOMPARE(Name(list->focusChild()), QString("Report line 1"));
        Listen();
        QTest::keyClick(view->ScrollBar(), Qt::Key_Down);
        QTest::keyClick(view->ScrollBar(), Qt::Key_Down);

        QCOMPARE(Name(list->focusChild()), QString("Report line 3"));
        QVERIFY(list->focusChild()->state().focused);
        QTest::keyClick(view->ScrollBar(), Qt::Key_PageDown);
        // The list's first child is the line at the top of the view, so after paging the focus
        // must be on child 0.
        QCOMPARE(Name(list->focusChild()), Name(list->child(0)));
        QCOMPARE(Name(list->child(0)), QString("Report line %1").arg(view->TopLine() + 1));
        // The two steps down leave TopLine at 2, so a page has to move by more than one line to
        // get past 3.
        QVERIFY(view->TopLine() > 3);
    }
};

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
