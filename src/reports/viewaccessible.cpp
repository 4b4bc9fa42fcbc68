/*
 * Presents the preview's picture to screen readers as a list with one item per shown line. Factory
 * recognises the picture and creates its list interface, which makes the line items on demand and
 * keeps their ids. Items hold an index, not text: they ask the owning ViewFrm at each call, so
 * after a scroll the same item reads the new line. Focus is reported on item 0 while the scroll
 * bar has the keyboard, and state, focusChild and NotifyTopLine must agree on that rule.
 */
#include "reports/viewaccessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QScrollBar>

#include "reports/viewfrm.h"

namespace reports {

namespace {

// Finds the preview through the parent. While the window is being destroyed its ViewFrm part is
// already gone when the child widgets are deleted, so the cast gives null; callers must handle
// that.
ViewFrm* OwnerOf(const QWidget* picture) { return picture ? qobject_cast<ViewFrm*>(picture->parentWidget()) : nullptr; }

// Line `index` of the picture (0 = the top line), read from the preview as it is now.
class ViewLine : public QAccessibleInterface {
public:
    ViewLine(QWidget* picture, int index) : picture_(picture), index_(index) {}

    // An item can outlive its line: if the preview shrinks from 40 lines to 30, item 35 turns
    // invalid, and it is valid again once the preview grows back.
    bool isValid() const override
    {
        const ViewFrm* v = OwnerOf(picture_);
        return v && index_ < static_cast<int>(v->Shown().size());
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return picture_ ? picture_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(picture_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override
    {
        const ViewFrm* v = OwnerOf(picture_);
        // The isValid call also covers a null owner and an index out of range, which makes the
        // access below possible.
        if (t != QAccessible::Name || !isValid()) return {};
        const QString line = v->Shown()[static_cast<std::size_t>(index_)];
        // An empty line is read as one, not skipped.
        return line.trimmed().isEmpty() ? QString("blank") : line.trimmed();
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        const ViewFrm* v = OwnerOf(picture_);
        if (!v) {
            s.invalid = true;
            return s;
        }
        s.readOnly = true;
        s.focusable = true;
        s.focused = index_ == 0 && v->ScrollBar()->hasFocus();
        return s;
    }

    QRect rect() const override
    {
        const ViewFrm* v = OwnerOf(picture_);
        if (!v || !picture_) return {};
        // The picture's height is shared out evenly: 600 pixels and 40 lines give 15 each, so item
        // 3 starts 45 pixels down. Accessibility rectangles are in screen coordinates, hence
        // mapToGlobal.
        const int h = picture_->height() / std::max(1, v->VisibleLines());
        return QRect(picture_->mapToGlobal(QPoint(0, index_ * h)), QSize(picture_->width(), h));
    }

private:
    // Becomes null when the widget is destroyed, so a late call gets an empty answer.
    QPointer<QWidget> picture_;
    int index_;
};

class PictureAccessible : public QAccessibleWidget {
public:
    explicit PictureAccessible(QWidget* picture) : QAccessibleWidget(picture, QAccessible::List) {}
    ~PictureAccessible() override
    {
        // Registered items belong to Qt's accessibility cache and would stay there after the list
        // is gone, so they are removed by id.
        for (QAccessible::Id id : std::as_const(lines_)) QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return "Report";
        return QAccessibleWidget::text(t);
    }
    int childCount() const override
    {
        const ViewFrm* v = OwnerOf(widget());
        return v ? static_cast<int>(v->Shown().size()) : 0;
    }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount()) return nullptr;
        // Returning the registered item keeps its identity stable for the screen reader between
        // calls.
        if (auto it = lines_.constFind(index); it != lines_.constEnd()) return QAccessible::accessibleInterface(*it);
        auto* line = new ViewLine(widget(), index);
        lines_.insert(index, QAccessible::registerAccessibleInterface(line));
        return line;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (auto it = lines_.constBegin(); it != lines_.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
        return -1;
    }
    QAccessibleInterface* focusChild() const override
    {
        const ViewFrm* v = OwnerOf(widget());
        return v && v->ScrollBar()->hasFocus() && childCount() > 0 ? child(0) : nullptr;
    }

private:
    mutable QHash<int, QAccessible::Id> lines_;
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    auto* w = qobject_cast<QWidget*>(object);
    // ViewPic has no Q_OBJECT, so Qt reports its class as "QWidget"; the object name and the
    // parent tell it from other plain widgets.
    if (className == QLatin1String("QWidget") && w && w->objectName() == QLatin1String("ViewPic") && OwnerOf(w))
        return new PictureAccessible(w);
    return nullptr;
}

}  // namespace

void InstallPreviewAccessibility()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(Factory);
}

// Call this once the picture has its object name and parent, since Factory tests both. An
// interface created earlier is a generic one that Qt would go on returning; deleting it lets the
// next query reach Factory.
void ClaimPicture(QWidget* picture)
{
    InstallPreviewAccessibility();
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(picture);
    if (made && !dynamic_cast<PictureAccessible*>(made)) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void NotifyTopLine(QWidget* picture)
{
    const ViewFrm* v = OwnerOf(picture);
    if (!QAccessible::isActive() || !v || !v->ScrollBar()->hasFocus() || v->Shown().empty()) return;
    QAccessibleEvent focus(picture, QAccessible::Focus);
    // The child index is 0 after every scroll; the event makes the reader ask that item again for
    // its text.
    focus.setChild(0);
    QAccessible::updateAccessibility(&focus);
}

}  // namespace reports
