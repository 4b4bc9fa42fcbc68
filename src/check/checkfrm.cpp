/*
 * Runs the book check inside the constructor and shows its result, so the folder has been read to
 * the end before the dialog can appear. The summary label carries one of three outcomes: the error
 * of a folder that cannot be checked, a sentence that nothing was found, or the counts by kind.
 * Only the last one keeps the text box visible; the other two hide it and return early.
 */
#include "check/checkfrm.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "check/bookcheck.h"
#include "platform/text1252.h"

CheckFrm::CheckFrm(const std::filesystem::path& dir, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Check the Books");
    resize(720, 360);
    auto* layout = new QVBoxLayout(this);
    summaryLbl_ = new QLabel(this);
    summaryLbl_->setWordWrap(true);
    findingsTxt_ = new QPlainTextEdit(this);
    findingsTxt_->setReadOnly(true);
    findingsTxt_->setAccessibleName("Findings");
    findingsTxt_->setLineWrapMode(QPlainTextEdit::NoWrap);
    cmdClose_ = new QPushButton("&Close", this);
    cmdClose_->setDefault(true);
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(summaryLbl_);
    layout->addWidget(findingsTxt_, 1);
    layout->addWidget(cmdClose_, 0, Qt::AlignRight);

    const QString where = QDir::toNativeSeparators(QString::fromStdString(dir.string()));
    const auto findings = bookcheck::CheckBooks(dir);
    if (!findings) {
        summaryLbl_->setText(platform::FromAnsi(findings.error()));
        findingsTxt_->hide();
        return;
    }
    if (findings->empty()) {
        summaryLbl_->setText("No problems found in " + where + ".");
        findingsTxt_->hide();
        return;
    }
    int notes = 0;
    for (const auto& f : *findings) notes += f.Kind == bookcheck::FindingKind::Note ? 1 : 0;
    // What is not a note counts as damage: 5 findings with 2 notes read "3 findings of damage and
    // 2 notes". A zero count is left out, and since the list is not empty here, at least one part
    // remains.
    const int damage = static_cast<int>(findings->size()) - notes;
    QStringList counts;
    if (damage) counts << QString::number(damage) + (damage == 1 ? " finding of damage" : " findings of damage");
    if (notes) counts << QString::number(notes) + (notes == 1 ? " note" : " notes");
    summaryLbl_->setText(counts.join(" and ") + " in " + where + ":");
    // The kind stands first on each line, as the command line prints it.
    QStringList lines;
    for (const auto& f : *findings) lines << platform::FromAnsi(bookcheck::FindingLine(f));
    findingsTxt_->setPlainText(lines.join('\n'));
}
