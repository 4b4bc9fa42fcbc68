/*
 * Lets the user pick a folder by drive and tree, and makes it the data directory. ShowVolume roots
 * the tree at a drive and has ShowDirectory select the folder last chosen there. Each change of
 * the current row runs UpdateLabels, which stores the folder in lastDir_ under the drive given by
 * volume_ and refreshes both labels. Accept passes the chosen folder to SwitchDataDirectory and
 * closes the form only when the switch succeeds.
 */
#include "app/changed.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QPushButton>
#include <QTreeView>

#include "dialogs/windowkeys.h"
#include "ledger/persistence.h"
#include "platform/formlook.h"
#include "platform/focusframe.h"
#include "platform/twips.h"

namespace {

constexpr int kHelpContext = 1005;

QFont LabelFont()
{
    QFont f("Arial");
    f.setPointSize(8);
    return f;
}

// Adds a slash only where none is there: "/data" becomes "/data/", while the root "/" stays as it
// is.
QString WithSeparator(QString dir)
{
    if (!dir.endsWith('/')) dir += '/';
    return dir;
}

}  // namespace

ChangeD::ChangeD(services::MainServices& services, QWidget* parent) : QWidget(parent), services_(services)
{
    using platform::TwipsRect;
    setWindowTitle("Change Data Path");
    setObjectName("ChangeD");
    platform::SetGreyFace(this);
    setFixedSize(platform::Px(4200), platform::Px(4815));
    move(0, 0);
    services.SetCommandEnabled(services::Command::ChangePath, false);

    dirLbl_ = new QLabel(this);
    dirLbl_->setObjectName("DirLbl");
    dirLbl_->setGeometry(TwipsRect(480, 360, 3375, 255));
    dirLbl_->setFont(LabelFont());

    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model_->setReadOnly(true);
    dirList_ = new QTreeView(this);
    dirList_->setObjectName("DirList");
    dirList_->setAccessibleName("Folders");
    dirList_->setGeometry(TwipsRect(480, 720, 2055, 2280));
    dirList_->setModel(model_);
    // Column 0 holds the folder name; size, type and date are hidden.
    for (int c = 1; c < model_->columnCount(); ++c) dirList_->hideColumn(c);
    dirList_->setHeaderHidden(true);
    dirList_->setIndentation(10);
    // The name column grows with its contents and is not stretched to the view, so deep or long
    // names bring up the horizontal scroll bar instead of being cut off.
    dirList_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    dirList_->header()->setStretchLastSection(false);
    dirList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would be to the old one.
    connect(dirList_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateLabels(); });
    // The model lists and sorts folders in the background: rows arriving above the chosen
    // folder push it out of view after it was scrolled to. Until the user moves in the
    // tree himself, every such change brings the chosen folder back into view.
    auto follow = [this] {
        if (following_ && dirList_->currentIndex().isValid()) dirList_->scrollTo(dirList_->currentIndex());
    };
    connect(model_, &QFileSystemModel::layoutChanged, this, follow);
    connect(model_, &QFileSystemModel::rowsInserted, this, follow);
    connect(model_, &QFileSystemModel::directoryLoaded, this, follow);
    auto stop = [this] { following_ = false; };
    connect(dirList_, &QTreeView::pressed, this, stop);
    connect(dirList_, &QTreeView::expanded, this, stop);
    connect(dirList_, &QTreeView::collapsed, this, stop);
    // actionTriggered comes from the user's scrolling and not from the value changes scrollTo
    // makes, so following does not switch itself off.
    connect(dirList_->verticalScrollBar(), &QScrollBar::actionTriggered, this, stop);

    driveList_ = new QComboBox(this);
    driveList_->setObjectName("Drivelist");
    driveList_->setAccessibleName("Drives");
    driveList_->view()->setAccessibleName("Drives");
    driveList_->setGeometry(TwipsRect(480, 3360, 2055, 315));
    volumes_ = platform::MountedVolumes();
    // Items are added in the order of volumes_, so a combo box index is also an index into
    // volumes_.
    for (const platform::Volume& v : volumes_) driveList_->addItem(v.DisplayName);

    msgLbl_ = new QLabel(this);
    msgLbl_->setObjectName("MsgLbl");
    msgLbl_->setGeometry(TwipsRect(480, 3840, 3015, 375));
    msgLbl_->setFont(LabelFont());
    msgLbl_->setWordWrap(true);

    auto button = [this](const char* name, const char* text, int top) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(TwipsRect(2880, top, 975, 375));
        return b;
    };
    QPushButton* ok = button("CmdOk", "&OK", 720);
    QPushButton* cancel = button("CmdCancel", "&Cancel", 1440);
    QPushButton* help = button("CmdHelp", "&Help", 2160);
    connect(ok, &QPushButton::clicked, this, [this] { Accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { services_.CloseChildForm(); });
    connect(help, &QPushButton::clicked, this, [this] { services_.ShowHelp(kHelpContext); });

    // Start on the volume and folder of the current data directory.
    const QString current = QDir::currentPath();
    const platform::Volume here = platform::VolumeOf(current, volumes_);
    for (int i = 0; i < volumes_.size(); ++i)
        if (volumes_[i].RootPath == here.RootPath) volume_ = i;
    // Stored before ShowVolume runs, which would otherwise find no folder for this drive and open
    // at its root.
    lastDir_[volumes_[volume_].RootPath] = current;
    driveList_->setCurrentIndex(volume_);
    ShowVolume(volume_);
    // activated is raised only by the user's choice, so the setCurrentIndex calls in this class do
    // not call ShowVolume again.
    connect(driveList_, &QComboBox::activated, this, [this](int i) { ShowVolume(i); });
    setFocusProxy(dirList_);
    platform::MarkFocusOfControls(this);
}

// The root of the tree has no row of its own, so no current row means the root folder of the
// drive.
QString ChangeD::ChosenDirectory() const
{
    const QModelIndex i = dirList_->currentIndex();
    return i.isValid() ? model_->filePath(i) : model_->rootPath();
}

void ChangeD::ShowVolume(int index)
{
    if (index < 0 || index >= volumes_.size()) return;
    const platform::Volume& v = volumes_[index];
    // A volume that cannot be read now (no medium) leaves the list where it was.
    if (!platform::IsReadable(v.RootPath)) {
        // Puts the combo box back on the drive the tree still shows.
        driveList_->setCurrentIndex(volume_);
        return;
    }
    services_.Prompt().Hourglass(true);
    // Must be set before ShowDirectory, because UpdateLabels files the folder under this drive;
    // with the old index it would overwrite the other drive's remembered folder.
    volume_ = index;
    model_->setRootPath(v.RootPath);
    // Also needed before ShowDirectory, which climbs the parents until it meets this root index.
    dirList_->setRootIndex(model_->index(v.RootPath));
    const QString last = lastDir_.value(v.RootPath, v.RootPath);
    // A remembered folder that has since gone falls back to the root of the drive.
    ShowDirectory(QDir(last).exists() ? last : v.RootPath);
    services_.Prompt().Hourglass(false);
}

void ChangeD::ShowDirectory(const QString& dir)
{
    const QModelIndex i = model_->index(dir);
    // Off while the tree is opened, so that arriving rows do not scroll back to the previously
    // chosen folder.
    following_ = false;
    // Opens the folders above the target, without the target or the root: for /a/b/c under the
    // root /a, only /a/b is expanded.
    for (QModelIndex p = i.parent(); p.isValid() && p != dirList_->rootIndex(); p = p.parent()) dirList_->expand(p);
    // Set after the loop because each expand can raise the expanded signal, whose handler turns
    // following off.
    following_ = true;
    if (i.isValid() && i != dirList_->rootIndex()) {
        dirList_->setCurrentIndex(i);
        dirList_->scrollTo(i);
    } else {
        dirList_->setCurrentIndex(QModelIndex());
    }
    // Called directly as well, since currentChanged stays silent when the current index is the
    // same as before, as when going from one drive's root to another's.
    UpdateLabels();
}

void ChangeD::UpdateLabels()
{
    const QString dir = ChosenDirectory();
    lastDir_[volumes_[volume_].RootPath] = dir;
    dirLbl_->setText(QDir::toNativeSeparators(WithSeparator(dir)));
    // Only a regular file counts, not a folder of that name. The result just picks the message;
    // Accept does not depend on it.
    const bool found = QFileInfo(QDir(dir).filePath(ledger::kCfgFile)).isFile();
    msgLbl_->setText(found ? "Existing VOZE files found." : "No existing VOZE files found.");
}

void ChangeD::Accept()
{
    // The form is closed during this: only locals are used after that.
    services::MainServices& services = services_;
    // Read while the tree still exists, as closing the form may take it away.
    const QString dir = ChosenDirectory();
    services.SetBusy(true);
    services.Prompt().Hourglass(true);
    const bool switched = services.SwitchDataDirectory(dir);
    if (switched) services.CloseChildForm();
    // Pending events run while the program is still marked busy.
    services.Prompt().LetEventsRun();
    services.SetBusy(false);
    if (QWidget* main = services.MainWindow()) main->activateWindow();
    services.Prompt().Hourglass(false);
}

void ChangeD::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(Qt::black);
    p.setFont(LabelFont());
    // drawText places the baseline, so the ascent is added to make the twips positions the top of
    // the text.
    const int ascent = p.fontMetrics().ascent();
    p.drawText(platform::Px(480), platform::Px(120) + ascent, "Directory:");
    p.drawText(platform::Px(480), platform::Px(3120) + ascent, "Drive:");
}

void ChangeD::keyPressEvent(QKeyEvent* event)
{
    if (dialogs::HelpOrCalculatorKey(*event, this, services_, kHelpContext)) return;
    QWidget::keyPressEvent(event);
}

void ChangeD::closeEvent(QCloseEvent* event)
{
    // Undoes the constructor's disabling, so the command can open the form again.
    services_.SetCommandEnabled(services::Command::ChangePath, true);
    event->accept();
}
