#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

namespace testsupport {

// Answers the program's modal windows while a test drives a window with keys: every
// message is recorded; notices get Continue, questions the next scripted answer (No when
// none is left), input prompts Esc (a blank answer). Other modal windows go to Other,
// which returns false when it does not know them.
class ModalAnswers : public QObject {
public:
    explicit ModalAnswers(QList<bool> yes = {});
    void Yes(bool yes) { yes_ << yes; }
    QStringList seen;
    QString shot;  // where to save a picture of the next message window, when set
    std::function<bool(QWidget*)> Other;

private:
    QTimer timer_;
    QList<bool> yes_;
};

}  // namespace testsupport
