#pragma once
#include <QHash>
#include <QWidget>

#include "services/mainservices.h"
#include "platform/volumes.h"

class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

// "Change Data Path": choose a volume and a folder; OK saves the current ledger and loads
// the one in the chosen folder (an empty folder starts a new ledger there).
class ChangeD : public QWidget {
    Q_OBJECT
public:
    explicit ChangeD(services::MainServices& services, QWidget* parent = nullptr);

    // The folder OK would switch to.
    QString ChosenDirectory() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowVolume(int index);
    void ShowDirectory(const QString& dir);
    void UpdateLabels();
    void Accept();

    services::MainServices& services_;
    QList<platform::Volume> volumes_;
    int volume_ = 0;                   // the volume shown in the tree
    bool following_ = false;           // the tree keeps the chosen folder in view
    QHash<QString, QString> lastDir_;  // per volume root, the folder last shown there
    QLabel* dirLbl_ = nullptr;
    QLabel* msgLbl_ = nullptr;
    QTreeView* dirList_ = nullptr;
    QFileSystemModel* model_ = nullptr;
    QComboBox* driveList_ = nullptr;
};
