#pragma once
#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "History of Changes": every change of the books newest first, with its time, user,
// period and words, narrowed by a period and by a text. "Undo back to here" undoes the
// chosen change and every later one, after one question (undoBack does it and says
// whether anything changed); F1 opens the help page.
class HistoryFrm : public QDialog {
    Q_OBJECT
public:
    HistoryFrm(std::filesystem::path dir, std::function<bool(std::uint64_t change, const std::string& words)> undoBack,
               std::function<void()> help, QWidget* parent = nullptr);

    // Reads the history again and shows it with the filters.
    void Reload();

    QTreeWidget* List() const { return list_; }
    QComboBox* PeriodBox() const { return period_; }
    QLineEdit* FindBox() const { return find_; }
    QPushButton* CmdUndoBack() const { return cmdUndoBack_; }
    QPushButton* CmdClose() const { return cmdClose_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Fill();
    void UndoBack();
    void UpdateButtons();

    std::filesystem::path dir_;
    std::function<bool(std::uint64_t, const std::string&)> undoBack_;
    std::function<void()> help_;
    QComboBox* period_ = nullptr;
    QLineEdit* find_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QPushButton* cmdUndoBack_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    QPushButton* cmdHelp_ = nullptr;
    struct Held;
    std::shared_ptr<Held> held_;
};
