/*
 * Builds the configuration window, moves its values in and out through the config functions, and
 * steers the keyboard. The constructor fills the boxes and records them in texts_ and tabOrder_;
 * Save later reads texts_ by position, and MoveFocus walks tabOrder_. The printer is not asked for
 * its fonts until the font list first drops down. Edits stay in the boxes until Save, apart from
 * the company name, which the main caption mirrors while it is typed.
 */
#include "config/cfgfrm.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "config/cfgcore.h"
#include "dialogs/windowkeys.h"
#include "ledger/persistence.h"
#include "platform/formlook.h"
#include "platform/contrast.h"
#include "platform/focusframe.h"
#include "platform/text1252.h"
#include "platform/twips.h"

namespace {

// Sizes and positions in these tables are in twips; Px and TwipsRect turn them into pixels when
// the controls are placed.
constexpr int kFormWidth = 9450, kFormHeight = 6000;
constexpr int kHelpContext = 1029;

// The field labels on the form, with the box beside each; a label's access key ("&")
// puts the focus into its box.
struct TextField {
    const char* Label;
    int LabelLeft, LabelTop;
    const char* Name;
    int Left, Top, Width;
};
// The order of the rows is relied on elsewhere: kFieldMaxLength, the values array in the
// constructor and the dest array in Save are matched to them by index. A row added or moved here
// has to be moved in all three.
constexpr TextField kTextFields[] = {
    {"&Name on Financial Statements", 240, 400, "NameTxt", 3360, 360, 3615},
    {"&Income Statement Heading Line 1", 240, 760, "IncL1Txt", 3360, 720, 5895},
    {"Income Statement Headin&g Line 2", 240, 1120, "IncL2Txt", 3360, 1080, 5895},
    {"Income Statement Foo&ter Stmt.", 240, 1480, "IncFootTxt", 3360, 1440, 5895},
    {"&Balance Sheet Heading Line 1", 240, 1840, "BalL1Txt", 3360, 1800, 5895},
    {"Balance Sheet Heading Lin&e 2", 240, 2200, "BalL2Txt", 3360, 2160, 5895},
    {"Balance Sheet F&ooter Stmt.", 240, 2560, "BalFootTxt", 3360, 2520, 5895},
    {"Bank &Account Number", 240, 2920, "BankAcctTxt", 3360, 2880, 615},
};
constexpr int kTextHeight = 285;

struct CheckField {
    int Top;
    const char* Caption;
};
constexpr CheckField kChecks[] = {
    {3480, "       Transaction Listing &printed wth descriptions."},
    {3840, "       Chart of Accounts printed with ba&lances."},
    {4200, "       Print &zero balance accounts on statements."},
};

// The bank account box selects its four characters whenever it receives the focus,
// however it got there.
class BankBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* e) override
    {
        QLineEdit::focusInEvent(e);
        // The selection follows the base handler, which may set a selection of its own depending
        // on how the focus arrived.
        setSelection(0, 4);
    }
};

// The font list is filled from the printer the first time it drops down.
class FontBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> BeforePopup;

    void showPopup() override
    {
        // The hook runs before the base class opens the list, so the popup already shows the names
        // it has filled in.
        if (BeforePopup) BeforePopup();
        QComboBox::showPopup();
    }
};

// A check box's caption: clicking it toggles the box.
class CheckCaption : public QLabel {
public:
    CheckCaption(const QString& text, QCheckBox* box, QWidget* parent) : QLabel(text, parent), box_(box) {}

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        // A disabled box ignores the click, but the event is accepted all the same and does not
        // travel on to the form.
        if (box_->isEnabled()) {
            box_->setFocus(Qt::MouseFocusReason);
            box_->toggle();
        }
        e->accept();
    }

private:
    QCheckBox* box_;
};

// The painted labels and the check-box captions: the small sans serif of the dialogs.
QFont LabelFont()
{
    QFont f("Arial");
    f.setPointSize(8);
    return f;
}

}  // namespace

CfgFrm::CfgFrm(services::MainServices& services, QWidget* parent) : QWidget(parent), services_(services)
{
    using platform::FromAnsi;
    using platform::Px;
    using platform::TwipsRect;

    setWindowTitle("General Ledger Configuration");
    setObjectName("CfgFrm");
    platform::SetGreyFace(this);
    setFixedSize(Px(kFormWidth), Px(kFormHeight));
    const int mainWidth = services.MainWindow() ? platform::Twips(services.MainWindow()->width()) : kFormWidth;
    // Centred in the main window, less 60 twips: a main window 12000 wide gives (12000 - 9450) / 2
    // - 60 = 1215. Without a main window, or with a narrower one, the result is negative and
    // becomes 0.
    move(std::max(0, Px((mainWidth - kFormWidth) / 2 - 60)), 0);

    ledger::Ledger& data = services.Data();
    // Opening the window can itself alter the ledger and the disk, when the configured bank
    // account is refused. A failed write is only reported; the window still opens with the fields
    // it was given.
    const config::Opening opening = config::OpenFields(data);
    if (!opening.Saved) services.Prompt().MsgFn(ledger::ErrorText(opening.Saved.error()), false, 2);
    const config::CfgFields& f = opening.Fields;
    const std::string values[] = {f.CompanyName, f.IncHeading1, f.IncHeading2, f.IncFooter,
                                  f.BalHeading1, f.BalHeading2, f.BalFooter, f.BankAccount};

    for (std::size_t i = 0; i < std::size(kTextFields); ++i) {
        const TextField& t = kTextFields[i];
        // The last row must stay the bank account, because it gets the self-selecting box here and
        // Save writes the accepted number back through texts_.back().
        QLineEdit* box = i + 1 == std::size(kTextFields) ? new BankBox(this) : new QLineEdit(this);
        box->setObjectName(t.Name);
        box->setPalette(platform::FocusHighlightPalette(box->palette()));
        platform::MarkFocus(box, nullptr);
        box->setGeometry(TwipsRect(t.Left, t.Top, t.Width, kTextHeight));
        box->setMaxLength(config::kFieldMaxLength[i]);
        box->setText(FromAnsi(values[i]));
        box->setCursorPosition(0);
        // The caption is a label tied to its box: a screen reader names the box by it.
        auto* label = new QLabel(t.Label, this);
        label->setFont(LabelFont());
        label->setGeometry(platform::Px(t.LabelLeft), platform::Px(t.LabelTop), platform::Px(t.Left - t.LabelLeft) - 4,
                           QFontMetrics(LabelFont()).height());
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setBuddy(box);
        texts_.push_back(box);
        tabOrder_.push_back(box);
    }
    // Connected only after the box has received its text, so filling it in does not touch the main
    // caption.
    nameTxt_ = texts_.front();
    // The main caption follows the name as it is typed; closing puts the saved one back.
    connect(nameTxt_, &QLineEdit::textChanged, this,
            [this](const QString& text) { services_.SetMainCaption(platform::ToAnsi(text)); });

    for (int i = 0; i < 3; ++i) {
        check_[i] = new QCheckBox(this);
        auto* caption = new CheckCaption(kChecks[i].Caption, check_[i], this);
        caption->setObjectName(QString("CkLbl%1").arg(i));
        caption->setFont(LabelFont());
        caption->setGeometry(TwipsRect(240, kChecks[i].Top - 30, 5000, 255));
        check_[i]->setObjectName(QString("Check%1").arg(i));
        check_[i]->setGeometry(TwipsRect(240, kChecks[i].Top - 30, 255, 255));
        check_[i]->setChecked(f.Check[static_cast<std::size_t>(i)]);
        // The caption's leading blanks and access-key mark are for the screen only, so both are
        // removed from the spoken name.
        check_[i]->setAccessibleName(QString(kChecks[i].Caption).remove('&').trimmed());
        caption->setBuddy(check_[i]);
        // The caption starts at the same left edge as the box and was given its place over it;
        // raising the box keeps it visible and clickable. The blanks at the start of the caption
        // leave room for it.
        check_[i]->raise();
        platform::MarkFocus(check_[i], caption);
        tabOrder_.push_back(check_[i]);
    }

    auto* fonts = new FontBox(this);
    fontCbo_ = fonts;
    fontCbo_->setObjectName("FontCbo");
    fontCbo_->setGeometry(TwipsRect(7080, 3360, 2055, 315));
    // Until the list is built, the configured font is the single entry, so saving without ever
    // opening the list keeps that name.
    fontCbo_->addItem(FromAnsi(f.FontName));
    fontCbo_->setCurrentIndex(0);
    auto* fontLbl = new QLabel("Printer Font Na&me", this);
    fontLbl->setFont(LabelFont());
    fontLbl->setGeometry(platform::Px(5450), platform::Px(3400), platform::Px(7080 - 5450) - 4, QFontMetrics(LabelFont()).height());
    fontLbl->setBuddy(fontCbo_);
    fontCbo_->setAccessibleName("Printer Font Name");
    fontCbo_->view()->setAccessibleName("Printer Font Name");
    fonts->BeforePopup = [this] { BuildFontList(); };
    tabOrder_.push_back(fontCbo_);

    auto button = [this](const char* name, const char* text, int left) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(TwipsRect(left, 4800, 855, 375));
        // Enter is used to step through the controls, so no button may claim it as the dialog's
        // default.
        b->setAutoDefault(false);
        tabOrder_.push_back(b);
        return b;
    };
    cmdSave_ = button("CmdSave", "&Save", 5760);
    cmdCancel_ = button("CmdCancel", "&Cancel", 6600);
    cmdHelp_ = button("CmdHelp", "&Help", 7440);
    connect(cmdSave_, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { services_.CloseChildForm(); });
    connect(cmdHelp_, &QPushButton::clicked, this, [this] { services_.ShowHelp(kHelpContext); });

    for (std::size_t i = 1; i < tabOrder_.size(); ++i) setTabOrder(tabOrder_[i - 1], tabOrder_[i]);
    installEventFilter(this);
    // Keys go to the control that has the focus, so the filter has to sit on each stop of the tab
    // order and not just on the form.
    for (QWidget* w : tabOrder_) w->installEventFilter(this);
    // The form hands the focus it receives to the first box of the tab order.
    setFocusProxy(nameTxt_);
    platform::MarkFocusOfControls(this);
}

void CfgFrm::SelectCompanyName()
{
    nameTxt_->setFocus(Qt::OtherFocusReason);
    nameTxt_->selectAll();
}

void CfgFrm::MoveFocus(int step)
{
    const int n = static_cast<int>(tabOrder_.size());
    // When none of the controls has the focus, counting starts from the first one.
    int at = 0;
    for (int i = 0; i < n; ++i)
        if (tabOrder_[static_cast<std::size_t>(i)]->hasFocus()) at = i;
    for (int k = 1; k <= n; ++k) {
        // Adding n before the second remainder keeps the index from going negative. With 15 stops,
        // stepping back from 0 gives (-1 % 15 + 15) % 15 = 14, the Help button. Disabled and
        // hidden controls are passed over, and k reaching n comes back to the start, so the loop
        // ends.
        QWidget* w = tabOrder_[static_cast<std::size_t>(((at + step * k) % n + n) % n)];
        if (w->isEnabled() && w->isVisibleTo(this)) {
            w->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool CfgFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // Returning true keeps the key from the control: a "+" cannot be typed into a box, and
        // Enter on a button moves on instead of pressing it. Combinations with Ctrl or Alt are
        // left alone, while Shift does not matter.
        if (plain && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->text() == "+")) {
            MoveFocus(1);
            return true;
        }
        if (plain && k->key() == Qt::Key_Escape) {
            MoveFocus(-1);
            return true;
        }
        if (dialogs::HelpOrCalculatorKey(*k, this, services_, kHelpContext)) return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CfgFrm::BuildFontList()
{
    if (fontsBuilt_ || fontCbo_->count() > 1) return;
    // Set before the printer is asked, so a failed attempt is not repeated while this window
    // lives.
    fontsBuilt_ = true;
    services_.SetBusy(true);
    services_.Prompt().Hourglass(true);
    auto built = config::BuildFontList(services_.Printer(), services_.Data().Cfg());
    // A printer that does not answer leaves the configured font as the only choice.
    if (built) {
        // The configured name is cleared along with the rest and returns only if the printer
        // offers it; otherwise Selected is -1 and no entry is chosen.
        fontCbo_->clear();
        for (const std::string& name : built->Names) fontCbo_->addItem(platform::FromAnsi(name));
        fontCbo_->setCurrentIndex(built->Selected);
    }
    fontCbo_->setFocus();
    services_.SetBusy(false);
    services_.Prompt().Hourglass(false);
}

void CfgFrm::Save()
{
    using platform::ToAnsi;
    config::CfgFields f;
    // Pointers in the order of kTextFields, so that texts_[i] lands in the matching member.
    std::string* dest[] = {&f.CompanyName, &f.IncHeading1, &f.IncHeading2, &f.IncFooter,
                           &f.BalHeading1, &f.BalHeading2, &f.BalFooter,   &f.BankAccount};
    for (std::size_t i = 0; i < texts_.size(); ++i) *dest[i] = ToAnsi(texts_[i]->text());
    for (int i = 0; i < 3; ++i) f.Check[static_cast<std::size_t>(i)] = check_[i]->isChecked();
    f.FontName = ToAnsi(fontCbo_->currentText());

    ledger::Ledger& data = services_.Data();
    // A full copy, not a reference, since SetSettings below replaces the record and a failed save
    // has to put this one back.
    const ledger::ConfigRecord before = data.Cfg();
    ledger::ConfigRecord edited = before;
    // The box takes the account ApplyFields accepted, so a refused number vanishes from it, even
    // when the save then fails and the window stays open.
    texts_.back()->setText(platform::FromAnsi(config::ApplyFields(edited, f, data)));
    data.SetSettings(edited);
    if (auto s = ledger::SaveCfg(data); !s) {
        // Cfg keeps describing what is on the disk; the edits stay in the boxes.
        data.SetSettings(before);
        services_.Prompt().MsgFn(ledger::ErrorText(s.error()), false, 2);
        return;
    }
    services_.CloseChildForm();
}

void CfgFrm::closeEvent(QCloseEvent* event)
{
    services_.SetCommandEnabled(services::Command::Configure, true);
    // Reads the record, not the box: Save has stored the new name before it closes the window, and
    // Cancel has left the old one, so both ways out end with the right caption.
    services_.SetMainCaption(services_.Data().Cfg().CompanyName());
    event->accept();
}
