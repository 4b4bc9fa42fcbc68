/*
 * Shows the help book in one window, with lists of topics on the left and the chosen topic on the
 * right. The constructor builds the widgets, has Load read the book into topics_ and fill the
 * contents and index, and then connects the lists. List items carry their topic number in
 * Qt::UserRole, so a click in a list, like a link in a page, ends in ShowTopic. current_ is the
 * number on show, or 0 while there is none. The book is read once for each viewer, so a viewer
 * does not see later changes to the files.
 */
#include "platform/helpviewer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include "platform/helpbook.h"
#include "platform/programfile.h"
#include "platform/screenfit.h"

namespace platform {
namespace {

// Topics are "<context>.html" in the help book's folder; the title is the <title>, keywords the
// <meta name="keywords"> list, and the order of the contents is the file "contents.txt".
QString Between(const QString& s, const QString& open, const QString& close)
{
    // Finds the first pair only, with case and spacing exactly as given; if either mark is missing
    // the result is empty.
    const int a = s.indexOf(open);
    if (a < 0) return {};
    const int b = s.indexOf(close, a + open.size());
    return b < 0 ? QString() : s.mid(a + open.size(), b - a - open.size());
}

}  // namespace

bool HelpViewer::HasTopic(int context)
{
    // Asks the folder rather than topics_, so it needs no viewer and reads no page.
    const QString folder = HelpBookFolder();
    return !folder.isEmpty() && QFile::exists(folder + "/" + QString::number(context) + ".html");
}

HelpViewer::HelpViewer()
{
    setWindowTitle("VOZE Help");
    setObjectName("HelpViewer");
    resize(kPreferredSize);

    tabs_ = new QTabWidget;
    contents_ = new QListWidget;
    contents_->setObjectName("Contents");
    contents_->setAccessibleName("Contents");
    index_ = new QListWidget;
    index_->setObjectName("Index");
    index_->setAccessibleName("Index");
    auto* searchPage = new QWidget;
    searchBox_ = new QLineEdit;
    searchBox_->setObjectName("SearchBox");
    searchBox_->setPlaceholderText("Type words to find");
    searchBox_->setAccessibleName("Search");
    results_ = new QListWidget;
    results_->setObjectName("SearchResults");
    results_->setAccessibleName("Search Results");
    auto* sl = new QVBoxLayout(searchPage);
    sl->setContentsMargins(4, 4, 4, 4);
    sl->addWidget(searchBox_);
    sl->addWidget(results_);
    tabs_->setAccessibleName("Contents, Index and Search");
    // ShowContents and ShowSearch choose their tabs by number, 0 and 2, so they depend on this
    // order.
    tabs_->addTab(contents_, "Contents");
    tabs_->addTab(index_, "Index");
    tabs_->addTab(searchPage, "Search");

    browser_ = new QTextBrowser;
    browser_->setObjectName("HelpBrowser");
    browser_->setAccessibleName("Help Topic");
    // The browser does not follow links itself; the handler below turns them into topic numbers.
    browser_->setOpenLinks(false);
    // Every page shares one style sheet.
    QFile css(HelpBookFolder() + "/help.css");
    if (css.open(QIODevice::ReadOnly)) browser_->document()->setDefaultStyleSheet(QString::fromUtf8(css.readAll()));
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // A link to "1020.html" gives 1020. A name that is not a number gives 0, and the click
        // does nothing.
        const int n = url.fileName().section('.', 0, 0).toInt();
        if (n) ShowTopic(n);
    });

    auto* split = new QSplitter;
    split->addWidget(tabs_);
    split->addWidget(browser_);
    split->setStretchFactor(1, 3);
    split->setSizes({230, 590});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);

    Load();

    auto open = [this](QListWidgetItem* item) {
        if (item) ShowTopic(item->data(Qt::UserRole).toInt());
    };
    connect(contents_, &QListWidget::itemActivated, this, open);
    connect(contents_, &QListWidget::itemClicked, this, open);
    connect(index_, &QListWidget::itemActivated, this, open);
    connect(index_, &QListWidget::itemClicked, this, open);
    connect(results_, &QListWidget::itemActivated, this, open);
    connect(results_, &QListWidget::itemClicked, this, open);
    connect(searchBox_, &QLineEdit::textChanged, this, &HelpViewer::RunSearch);
}

void HelpViewer::Load()
{
    const QString folder = HelpBookFolder();
    if (folder.isEmpty()) return;
    QDirIterator it(folder, {"*.html"});
    while (it.hasNext()) {
        const QString path = it.next();
        const int n = QFileInfo(path).baseName().toInt();
        QFile f(path);
        // A file whose name is not a number gives 0 and is left out, so topics_ never holds 0 and
        // current_ can use it for no topic.
        if (!n || !f.open(QIODevice::ReadOnly)) continue;
        Topic t;
        t.html = QString::fromUtf8(f.readAll());
        t.title = Between(t.html, "<title>", "</title>").trimmed();
        const QString kw = Between(t.html, "name=\"keywords\" content=\"", "\"");
        for (const QString& k : kw.split(';', Qt::SkipEmptyParts)) t.keywords << k.trimmed();
        QTextDocument doc;
        doc.setHtml(t.html);
        // Search looks in this text, so words that stand only inside tags are not found.
        t.plain = doc.toPlainText();
        topics_[n] = t;
    }
    QFile order(folder + "/contents.txt");
    QList<int> seen;
    if (order.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : order.readAll().split('\n')) {
            const int n = line.trimmed().toInt();
            // An empty line or other text reads as 0, which is no topic, and is skipped; a number
            // listed twice keeps its first place.
            if (topics_.count(n) && !seen.contains(n)) seen << n;
        }
    }
    // Topics that contents.txt leaves out follow in the order of their numbers, so each topic read
    // can be reached from the contents.
    for (const auto& [n, t] : topics_)
        if (!seen.contains(n)) seen << n;
    for (int n : seen) {
        auto* item = new QListWidgetItem(topics_[n].title, contents_);
        item->setData(Qt::UserRole, n);
    }
    QList<QPair<QString, int>> entries;
    // A topic stands in the index under its title and under each keyword: one with two keywords
    // gets three entries, all leading to it.
    for (const auto& [n, t] : topics_) {
        entries.append({t.title, n});
        for (const QString& k : t.keywords) entries.append({k, n});
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& [text, n] : entries) {
        auto* item = new QListWidgetItem(text, index_);
        item->setData(Qt::UserRole, n);
    }
}

void HelpViewer::ShowTopic(int context)
{
    auto it = topics_.find(context);
    // An unknown number falls back to topic 1010, the one ShowContents opens; the message below is
    // for when that is absent too.
    if (it == topics_.end()) it = topics_.find(1010);
    if (it == topics_.end()) {
        // No book installed: say where it was looked for rather than open an empty window.
        current_ = 0;
        browser_->setPlainText("The help book is not installed (share/voze/help beside the program's folder, " +
                               QDir(ProgramFolder()).absoluteFilePath("../share/voze/help") + ").");
        setWindowTitle("VOZE Help");
        show();
        return;
    }
    current_ = it->first;
    browser_->setHtml(it->second.html);
    setWindowTitle("VOZE Help - " + it->second.title);
    Present();
}

void HelpViewer::Present()
{
    // A viewer already open keeps the size and place the user gave it.
    if (!isVisible()) {
        // Opening: at its usual size where the screen has room for it, centred on the screen
        // of the window it was called from, so that it opens wholly on that screen.
        QWidget* from = QApplication::activeWindow();
        // The viewer cannot tell where it was called from; with no other active window its own
        // screen is used.
        if (from == this) from = nullptr;
        resize(kPreferredSize);
        CentreOnScreen(this, from ? from->screen() : screen());
    }
    show();
    raise();
    activateWindow();
}

void HelpViewer::ShowContents()
{
    tabs_->setCurrentIndex(0);
    ShowTopic(1010);
}

void HelpViewer::ShowSearch()
{
    tabs_->setCurrentIndex(2);
    // A topic already chosen stays on show. ShowTopic may do no more than show the window, so
    // Present is called in either case.
    if (!current_) ShowTopic(1010);
    Present();
    searchBox_->setFocus();
}

QList<int> HelpViewer::Search(const QString& query) const
{
    const QStringList words = query.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    QList<int> hits;
    if (words.isEmpty()) return hits;
    for (const auto& [n, t] : topics_) {
        bool all = true;
        // Each word may stand in the text or the title, also as part of a longer word: "print set"
        // finds a topic with "printer" and "settings".
        for (const QString& w : words)
            if (!t.plain.contains(w, Qt::CaseInsensitive) && !t.title.contains(w, Qt::CaseInsensitive)) all = false;
        if (all) hits << n;
    }
    return hits;
}

void HelpViewer::RunSearch()
{
    results_->clear();
    for (int n : Search(searchBox_->text())) {
        auto* item = new QListWidgetItem(topics_.at(n).title, results_);
        item->setData(Qt::UserRole, n);
    }
}

void HelpViewer::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the help, as it closes the program's other windows; the search box, the
    // lists and the topic leave the key to the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace platform
