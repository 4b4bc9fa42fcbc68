#pragma once
#include <QSize>
#include <QString>
#include <QWidget>
#include <map>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace platform {

// The program's help: a book of HTML topics, one per context number, read from the help
// book's folder (HelpBookFolder), with contents, an index of keywords and a full-text search.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    HelpViewer();

    void ShowTopic(int context);
    void ShowContents();
    void ShowSearch();

    // For tests: the context number of the topic on show.
    int CurrentTopic() const { return current_; }
    // Topics whose text contains every word of the query.
    QList<int> Search(const QString& query) const;
    static bool HasTopic(int context);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Topic {
        QString title;
        QString html;
        QString plain;
        QStringList keywords;
    };
    void Load();
    void RunSearch();
    // Shows the window, placed on a screen when it opens, and brings it to the front.
    void Present();

    static constexpr QSize kPreferredSize{820, 560};

    std::map<int, Topic> topics_;
    QTabWidget* tabs_;
    QListWidget* contents_;
    QListWidget* index_;
    QLineEdit* searchBox_;
    QListWidget* results_;
    QTextBrowser* browser_;
    int current_ = 0;
};

}  // namespace platform
