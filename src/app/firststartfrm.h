#pragma once
#include <QDialog>
#include <functional>

class QPushButton;

// The first start: no folder was named, the current folder holds no books and no
// client was opened before. The user chooses where the books are: the demo company,
// a new client, a folder of their own, or none (quit).
class FirstStartFrm : public QDialog {
    Q_OBJECT
public:
    enum class Choice { Quit, Demo, NewClient, Folder };
    explicit FirstStartFrm(QWidget* parent = nullptr);

    Choice Chosen() const { return chosen_; }
    // The folder chosen with "Open a Folder" (Choice::Folder).
    QString Folder() const { return folder_; }
    // Asks for the folder to open (empty: cancelled); the Qt folder dialog unless a
    // test puts its own answer here.
    std::function<QString(const QString& start)> ChooseFolder;

    QPushButton* DemoButton() const { return demo_; }
    QPushButton* NewClientButton() const { return newClient_; }
    QPushButton* FolderButton() const { return folderButton_; }
    QPushButton* QuitButton() const { return quit_; }

private:
    void Choose(Choice c);

    QPushButton* demo_ = nullptr;
    QPushButton* newClient_ = nullptr;
    QPushButton* folderButton_ = nullptr;
    QPushButton* quit_ = nullptr;
    Choice chosen_ = Choice::Quit;
    QString folder_;
};
