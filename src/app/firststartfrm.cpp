/*
 * Builds the dialog that asks where the books are to be kept and turns the button pressed into a
 * Choice. The constructor lays out one row per choice, and every button ends in Choose, which
 * stores the answer and closes the dialog. The caller then reads Chosen(), and Folder() too when
 * the choice was Folder; the dialog itself loads no books.
 */
#include "app/firststartfrm.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/clientcore.h"
#include "app/demo.h"
#include "platform/appicon.h"

namespace {

QString Shown(const std::filesystem::path& p)
{
    QString s = QDir::toNativeSeparators(QString::fromStdString(p.string()));
    const QString home = QDir::homePath();
    // The slash belongs to the test so that only paths below the home folder are shortened: with
    // /home/anna as home, /home/anna/books becomes ~/books, while /home/anna2 stays whole.
    if (s.startsWith(home + "/")) s = "~" + s.mid(home.size());
    return s;
}

}  // namespace

FirstStartFrm::FirstStartFrm(QWidget* parent) : QDialog(parent)
{
    setObjectName("FirstStartFrm");
    setWindowTitle("VOZE General Ledger");
    setWindowIcon(platform::AppIcon());

    auto* icon = new QLabel(this);
    icon->setPixmap(platform::AppIcon().pixmap(48, 48));
    auto* title = new QLabel("<b>Welcome to VOZE.</b> Where are the books to be kept?", this);
    auto* grid = new QGridLayout;
    // button refers to the member, so each call fills in demo_ or one of its neighbours. The click
    // handler copies c, which is gone by the time of a click.
    auto row = [&](int r, QPushButton*& button, const QString& caption, const QString& note, Choice c) {
        button = new QPushButton(caption, this);
        // Keeps focus from making another button the default; that stays demo_, set at the end.
        button->setAutoDefault(false);
        button->setMinimumWidth(190);
        auto* label = new QLabel(note, this);
        label->setWordWrap(true);
        label->setBuddy(button);
        grid->addWidget(button, r, 0);
        grid->addWidget(label, r, 1);
        connect(button, &QPushButton::clicked, this, [this, c] { Choose(c); });
    };
    row(0, demo_, "Open the &Demo Company",
        "Riverside Hardware, a sample company to try the program on, in " + Shown(app::DemoFolder()) + ".", Choice::Demo);
    row(1, newClient_, "Start a &New Client",
        "A company of your own: its books go into a folder of its name in " + Shown(app::clients::ClientsFolder()) + ".",
        Choice::NewClient);
    row(2, folderButton_, QString("&Open a Folder\u2026"), "Books kept elsewhere, or an empty folder to start in.",
        Choice::Folder);
    row(3, quit_, "&Quit", "Leave without opening any books.", Choice::Quit);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, 360);
    grid->setVerticalSpacing(8);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(title, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addSpacing(6);
    all->addLayout(grid);
    demo_->setDefault(true);
    demo_->setFocus();
}

void FirstStartFrm::Choose(Choice c)
{
    if (c == Choice::Folder) {
        const QString start = QDir::homePath();
        const QString dir = ChooseFolder ? ChooseFolder(start)
                                         : QFileDialog::getExistingDirectory(this, "Open the Books in a Folder", start);
        if (dir.isEmpty()) return;  // back to the choice
        folder_ = dir;
    }
    // Not reached when the folder dialog is cancelled. Closing the window with Esc skips Choose,
    // which leaves the initial Quit.
    chosen_ = c;
    if (c == Choice::Quit) reject();
    else accept();
}
