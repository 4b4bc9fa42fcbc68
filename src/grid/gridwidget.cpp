#include "grid/gridwidget.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

#include "dialogs/fieldkeys.h"
#include "grid/gridaccessible.h"
#include "platform/contrast.h"
#include "ledger/text.h"
#include "platform/text1252.h"
#include "platform/twips.h"

namespace grid {

using platform::Px;

namespace {

const QColor kGridGrey(192, 192, 192);
// The box around the current row: grey 128 on the grey grid stands at 2.2:1, too faint for
// the one mark of where the user is; grey 64 two pixels wide stands at 5.7:1.
const QColor kHighlightGrey(64, 64, 64);
constexpr int kHighlightWidth = 2;

// A prompt text as one line for a screen reader: no line breaks, no leading blanks.
QString OneLine(const std::string& text)
{
    return platform::FromAnsi(text).replace('\n', ' ').simplified();
}

// The grid's font stands in for the desktop's System font at 9.75 points.
QFont GridFont()
{
    QFont f = QApplication::font();
    f.setPointSizeF(9.75);
    return f;
}

// Guards programmatic changes, so that the change, focus and scroll handlers ignore them.
class Guard {
public:
    explicit Guard(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~Guard() { flag_ = old_; }

private:
    bool& flag_;
    bool old_;
};

}  // namespace

GridWidget::GridWidget(QWidget* form, const GridGeometry& geometry) : QWidget(form), geometry_(geometry)
{
    GridAccessible::InstallFor(this);
    setFont(GridFont());
    // The row height is the height of the text "X" plus two pixels.
    rowPixels_ = QFontMetrics(font()).height() + 2;
    const int heightPx = (rowPixels_ * (kRows * 10 + 2)) / 10;  // 15.2 rows
    setGeometry(Px(geometry.Left), Px(geometry.Top), Px(geometry.Width), heightPx);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);

    shape_ = new QFrame(form);
    shape_->setFrameShape(QFrame::Box);
    shape_->setGeometry(Px(geometry.ScrollLeft) - 1, Px(geometry.ScrollTop) - 1, Px(geometry.ScrollWidth) + 2,
                        Px(geometry.ScrollHeight) + 2);
    scroll_ = new QScrollBar(Qt::Vertical, form);
    scroll_->setGeometry(platform::TwipsRect(geometry.ScrollLeft, geometry.ScrollTop, geometry.ScrollWidth,
                                             geometry.ScrollHeight));
    scroll_->setSingleStep(1);
    scroll_->setPageStep(kPageStep);
    scroll_->setFocusPolicy(Qt::StrongFocus);
    scroll_->installEventFilter(this);
    scroll_->setAccessibleName("Current row");
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) {
        if (painting_ || !engine_) return;
        engine_->ScrollTo(v);
        NotifyCurrentCell();
    });

    prompt_ = new QLabel(form);
    prompt_->setGeometry(platform::TwipsRect(geometry.PromptLeft, geometry.PromptTop, geometry.PromptWidth,
                                             geometry.PromptHeight));
    prompt_->setFont(GridFont());
    prompt_->setAutoFillBackground(true);
    // The desktop's highlight colours, darkened where its text would not stand out enough.
    prompt_->setPalette(platform::HighlightLinePalette(prompt_->palette()));
    prompt_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    for (const auto& c : geometry.Fields) {
        auto* box = new QLineEdit(this);
        box->setFont(GridFont());
        box->setGeometry(Px(c.Left), 0, Px(c.Width), Px(360));
        if (c.MaxLength > 0) box->setMaxLength(c.MaxLength);
        if (c.Name) box->setAccessibleName(QString::fromLatin1(c.Name));
        box->setPalette(platform::FocusHighlightPalette(box->palette()));
        box->hide();
        box->installEventFilter(this);
        const int field = c.Field;
        connect(box, &QLineEdit::textChanged, this, [this, field, box] {
            if (painting_ || !engine_) return;
            // No key types a control character: one in the box came with a paste (or a
            // drop), and is cleaned as all text from outside the books is.
            const QString now = box->text();
            if (std::any_of(now.begin(), now.end(), [](QChar c) { return c.unicode() < 32 || c.unicode() == 127; })) {
                box->setText(platform::FromAnsi(ledger::CleanText(platform::ToAnsi(now))));
                return;
            }
            // The box's text as it is now: a filter that took a key back during the change
            // (the date box) has already put the old text back.
            engine_->SetText(field, platform::ToAnsi(box->text()));
            if (FieldChangedHook) {
                FieldChangedHook(field);
                return;
            }
            ChoiceList* list = editor_ ? editor_->ListOf(field) : nullptr;
            if (!list) return;
            auto state = dialogs::FieldStateOf(Box(field));
            const auto out = list->FindPrefixFor(state);
            {
                Guard g(painting_);
                dialogs::ApplyFieldState(Box(field), state);
            }
            engine_->SetText(field, state.Text);
            if (out.Beep) Beep();
            SyncList(*list);
        });
        boxes_[static_cast<std::size_t>(field)] = box;
    }
}

void GridWidget::Attach(GridEngine& engine, GridEditor& editor)
{
    engine_ = &engine;
    editor_ = &editor;
}

QListWidget* GridWidget::AddList(ChoiceList& list, const ListPlace& place)
{
    QWidget* parent = place.InGrid ? static_cast<QWidget*>(this) : parentWidget();
    auto* w = new QListWidget(parent);
    w->setFont(GridFont());
    w->setFocusPolicy(Qt::NoFocus);
    w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w->setGeometry(platform::TwipsRect(place.Left, place.LowerTop, place.Width, place.Height));
    w->hide();
    // A screen reader names the list for the box it fills.
    if (QLineEdit* box = Box(list.Field()); box && !box->accessibleName().isEmpty())
        w->setAccessibleName(box->accessibleName() + " choices");
    list.SetPageRows(std::max(1, Px(place.Height) / std::max(1, QFontMetrics(w->font()).height())));
    connect(w, &QListWidget::itemPressed, this, [this, &list, w](QListWidgetItem* item) {
        const int index = w->row(item);
        if (ListClickHook) {
            ListClickHook(list, index);
        } else {
            list.Select(index);
            engine_->SetText(list.Field(), list.SelectedCopy());
            RefreshFields();
        }
        FocusField(list.Field());
        engine_->FieldFocused(list.Field());
    });
    lists_.push_back(ListBox{&list, w, place});
    return w;
}

QListWidget* GridWidget::ListWidget(const ChoiceList& list) const
{
    for (const auto& l : lists_)
        if (l.List == &list) return l.Widget;
    return nullptr;
}

void GridWidget::SetPromptTexts(const std::vector<std::string>& texts)
{
    prompts_ = texts;
    // What the prompt line says for a field is that box's description, so that a screen
    // reader speaks it with the box; the browsing prompt goes with the scroll bar.
    for (int f = 1; f <= kFieldCount; ++f)
        if (QLineEdit* box = Box(f); box && f < static_cast<int>(texts.size()))
            box->setAccessibleDescription(OneLine(texts[static_cast<std::size_t>(f)]));
    scroll_->setAccessibleDescription(BrowsePromptText());
}

QString GridWidget::BrowsePromptText() const
{
    return kBrowsePrompt < static_cast<int>(prompts_.size()) ? OneLine(prompts_[kBrowsePrompt]) : QString();
}

int GridWidget::LastReachableRecord() const
{
    if (!engine_ || !editor_) return 0;
    return std::min(engine_->AppendRow(), std::max(editor_->LastRecord(), scroll_->maximum()));
}

void GridWidget::NotifyCurrentCell()
{
    if (notifyPending_) return;
    notifyPending_ = true;
    QTimer::singleShot(0, this, [this] {
        notifyPending_ = false;
        SendCurrentCellFocus();
    });
}

void GridWidget::SendCurrentCellFocus()
{
    if (!engine_ || !scroll_->hasFocus()) return;
    auto* table = dynamic_cast<GridAccessible*>(QAccessible::queryAccessibleInterface(this));
    const int row = table ? table->CurrentRow() : -1;
    if (row < 0) return;
    const int child = table->CellIndex(row, 0);
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(child);
    QAccessible::updateAccessibility(&focus);
    emit ReaderFocusTold(child);
}

void GridWidget::MarkScrollFocus(bool focused)
{
    update(RowRect(kTopRows));
    const QRect bar = scroll_->geometry();
    const int w = focused ? 2 : 1;
    shape_->setLineWidth(w);
    shape_->setGeometry(bar.adjusted(-w, -w, w, w));
    QPalette pal = shape_->palette();
    pal.setColor(QPalette::WindowText, focused ? QColor(Qt::black) : parentWidget()->palette().color(QPalette::WindowText));
    shape_->setPalette(pal);
}

void GridWidget::SyncList(const ChoiceList& list)
{
    QListWidget* w = ListWidget(list);
    if (!w) return;
    Guard g(painting_);
    if (w->count() != list.Count()) {
        w->clear();
        for (const auto& t : list.Texts()) w->addItem(platform::FromAnsi(t));
    }
    w->setCurrentRow(list.Selected());
    dialogs::SetTopIndex(w, list.Top());
}

void GridWidget::SetMessage(const std::string& text)
{
    message_ = text;
    RepaintAll();
}

QRect GridWidget::RowRect(int row) const
{
    return QRect(0, row * rowPixels_, width(), rowPixels_);
}

void GridWidget::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), kGridGrey);
    if (!engine_ || !editor_) return;
    p.setFont(font());
    p.setPen(Qt::black);
    const QFontMetrics fm(font());
    if (!message_.empty()) {
        const QString m = platform::FromAnsi(message_);
        p.drawText((width() - fm.horizontalAdvance(m)) / 2, height() / 2, m);
        return;
    }
    // While the scroll bar holds the keys the current row is highlighted, so that where
    // the keyboard is can be seen at a glance.
    const bool reading = engine_->EditMode() == Mode::Browse && scroll_->hasFocus();
    const QPalette highlight = platform::HighlightLinePalette(palette());
    // Dark enough to stand out from the grey grid too.
    const QColor lit = platform::BackgroundFor(highlight.color(QPalette::Window), kGridGrey, platform::kMarkContrast);
    for (int r = 0; r < kRows; ++r) {
        const QRect rr = RowRect(r);
        if (!event->region().intersects(rr)) continue;
        const bool current = reading && r == kTopRows;
        if (current) p.fillRect(rr, lit);
        p.setPen(current ? highlight.color(QPalette::WindowText) : QColor(Qt::black));
        auto& cached = cache_[static_cast<std::size_t>(r)];
        if (!cached) {
            const int record = engine_->RecordAtRow(r);
            if (record < 0) {
                cached = RowCells{};
            } else {
                cached = editor_->DrawRow(record);
                if (record > 0) ++rowsDrawn_;
            }
        }
        for (const auto& cell : *cached) p.drawText(Px(cell.X), rr.top() + fm.ascent(), platform::FromAnsi(cell.Text));
    }
    if (engine_->EditMode() == Mode::Browse) {
        p.setPen(QPen(kHighlightGrey, kHighlightWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        const int half = kHighlightWidth / 2;
        p.drawRect(QRect(0, kTopRows * rowPixels_, width(), rowPixels_).adjusted(half, half, -half, -half));
    }
}

void GridWidget::RepaintAll()
{
    for (auto& c : cache_) c.reset();
    update();
    NotifyCurrentCell();
}

void GridWidget::ScrollRows(int delta, int fromRow)
{
    if (delta == 0 || fromRow < 0 || fromRow >= kRows) return;
    // The painted rows move with their pixels; only the row that comes into view is drawn.
    if (delta > 0) {
        for (int r = kRows - 1; r >= fromRow; --r)
            cache_[static_cast<std::size_t>(r)] =
                r - delta >= fromRow ? cache_[static_cast<std::size_t>(r - delta)] : std::nullopt;
    } else {
        for (int r = fromRow; r < kRows; ++r)
            cache_[static_cast<std::size_t>(r)] =
                r - delta < kRows ? cache_[static_cast<std::size_t>(r - delta)] : std::nullopt;
    }
    const int top = fromRow * rowPixels_;
    scroll(0, delta * rowPixels_, QRect(0, top, width(), height() - top));
    // The frame around the anchor row moved with the pixels: draw it again in place.
    update(QRect(0, (kTopRows - 1) * rowPixels_, width(), 3 * rowPixels_));
}

void GridWidget::RedrawRow(int row)
{
    if (row < 0 || row >= kRows) return;
    cache_[static_cast<std::size_t>(row)].reset();
    update(RowRect(row));
    NotifyCurrentCell();
}

void GridWidget::PlaceBox(int field, int row)
{
    QLineEdit* box = Box(field);
    if (!box) return;
    box->move(box->x(), row * rowPixels_ - Px(60));
}

void GridWidget::ShowFields(int row, const std::vector<int>& fields)
{
    Guard g(painting_);
    for (int f = 1; f <= kFieldCount; ++f) {
        QLineEdit* box = Box(f);
        if (!box) continue;
        const bool shown = std::find(fields.begin(), fields.end(), f) != fields.end();
        if (!shown) {
            box->hide();
            continue;
        }
        for (const auto& c : geometry_.Fields)
            if (c.Field == f) box->move(Px(c.Left), box->y());
        PlaceBox(f, row);
        box->setText(platform::FromAnsi(engine_->Text(f)));
        box->show();
    }
}

void GridWidget::ShowLookupBox(int field, int atFieldLeft)
{
    QLineEdit* box = Box(field);
    if (!box) return;
    Guard g(painting_);
    box->move(Px(atFieldLeft), engine_->CurrentRow() * rowPixels_ - Px(60));
    box->setText(platform::FromAnsi(engine_->Text(field)));
    box->show();
    box->raise();
}

void GridWidget::HideBox(int field)
{
    QLineEdit* box = Box(field);
    if (!box) return;
    Guard g(painting_);
    box->hide();
}

void GridWidget::SetBoxText(int field, const std::string& text)
{
    QLineEdit* box = Box(field);
    if (!box) return;
    Guard g(painting_);
    if (platform::ToAnsi(box->text()) != text) box->setText(platform::FromAnsi(text));
}

void GridWidget::HideFields()
{
    Guard g(painting_);
    for (int f = 1; f <= kFieldCount; ++f)
        if (QLineEdit* box = Box(f)) box->hide();
}

void GridWidget::RefreshFields()
{
    for (int f = 1; f <= kFieldCount; ++f) {
        QLineEdit* box = Box(f);
        if (box && box->isVisibleTo(parentWidget())) SetBoxText(f, engine_->Text(f));
    }
}

void GridWidget::FocusField(int field)
{
    QLineEdit* box = Box(field);
    if (!box) return;
    Guard g(painting_);
    box->setFocus(Qt::OtherFocusReason);
    box->setSelection(0, box->text().size());
    if (FieldFocusHook) FieldFocusHook(field);
}

void GridWidget::FocusScrollBar()
{
    Guard g(painting_);
    scroll_->setFocus(Qt::OtherFocusReason);
}

void GridWidget::SetScroll(int minimum, int maximum, int value)
{
    Guard g(painting_);
    scroll_->setRange(minimum, maximum);
    scroll_->setValue(value);
    NotifyCurrentCell();
}

void GridWidget::ShowPrompt(int n)
{
    if (n >= 0 && n < static_cast<int>(prompts_.size())) prompt_->setText(platform::FromAnsi(prompts_[static_cast<std::size_t>(n)]));
}

void GridWidget::ModeChanged(Mode mode)
{
    update(RowRect(kTopRows));
    if (ModeHook) ModeHook(mode);
}

void GridWidget::ShowList(ChoiceList& list, bool lower)
{
    for (auto& l : lists_) {
        if (l.List != &list) continue;
        const int top = lower ? l.Place.LowerTop : l.Place.UpperTop;
        l.Widget->move(Px(l.Place.Left), Px(top));
        SyncList(list);
        l.Widget->show();
        l.Widget->raise();
    }
}

void GridWidget::HideList(ChoiceList& list)
{
    if (QListWidget* w = ListWidget(list)) w->hide();
}

void GridWidget::Beep()
{
    QApplication::beep();
}

int GridWidget::FieldOf(QObject* o) const
{
    for (int f = 1; f <= kFieldCount; ++f)
        if (boxes_[static_cast<std::size_t>(f)] == o) return f;
    return 0;
}

void GridWidget::mousePressEvent(QMouseEvent* event)
{
    if (!engine_) return;
    const int y = static_cast<int>(event->position().y());
    const int x = static_cast<int>(event->position().x());
    engine_->Click(y / rowPixels_, platform::Twips(x));
}

bool GridWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (!engine_) return QWidget::eventFilter(watched, event);
    if (watched == scroll_) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            MarkScrollFocus(event->type() == QEvent::FocusIn);
            NotifyCurrentCell();
        }
        if (event->type() == QEvent::FocusIn && !painting_) engine_->ScrollBarFocused();
        if (event->type() == QEvent::KeyPress && BrowseKeyHook && BrowseKeyHook(static_cast<QKeyEvent*>(event)))
            return true;
        // F2 or Enter on a row opens its fields for editing, as a click on them does.
        if (event->type() == QEvent::KeyPress && engine_->EditMode() == Mode::Browse) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter) && engine_->EditCurrentRow())
                return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    const int field = FieldOf(watched);
    if (field == 0) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn && !painting_) {
        engine_->FieldFocused(field);
        if (FieldFocusHook) FieldFocusHook(field);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (FieldKeyHook && FieldKeyHook(field, key)) return true;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Plus:
        engine_->NextField();
        return true;
    case Qt::Key_Tab:
        if (key->modifiers() & Qt::ShiftModifier)
            engine_->PreviousField();
        else
            engine_->NextField();
        return true;
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        engine_->PreviousField();
        return true;
    default:
        break;
    }
    if (ChoiceList* list = editor_ ? editor_->ListOf(field) : nullptr; list && list->Visible()) {
        const dialogs::FieldKey k = dialogs::FieldKeyOf(key);
        if (k != dialogs::FieldKey::None && k != dialogs::FieldKey::Left && k != dialogs::FieldKey::Right) {
            auto state = dialogs::FieldStateOf(Box(field));
            const auto out = list->KeyNav(state, k);
            if (out.Consumed) {
                {
                    Guard g(painting_);
                    dialogs::ApplyFieldState(Box(field), state);
                }
                engine_->SetText(field, state.Text);
                SyncList(*list);
                return true;
            }
        }
    }
    return false;
}

}  // namespace grid
