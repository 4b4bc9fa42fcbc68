/*
 * Builds the printer setup dialog from the saved choice and writes the new choice back on OK. The
 * item data of the two boxes carry the real values, and an empty string stands for the default
 * printer or the printer's own paper. Changing the printer refills the paper list through
 * FillPapers; Choice reads the widgets, and accept saves what it returns.
 */
#include "reports/printsetupfrm.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/printqueue.h"

namespace {

// The papers offered for PDF files when there is no printer to ask.
const QPageSize::PageSizeId kPdfPapers[] = {QPageSize::Letter, QPageSize::Legal, QPageSize::A4, QPageSize::A5,
                                            QPageSize::Executive};

}  // namespace

PrintSetupFrm::PrintSetupFrm(QWidget* parent) : QDialog(parent)
{
    setObjectName("PrintSetupFrm");
    setWindowTitle("Printer Setup");
    saved_ = platform::LoadPrinterChoice();

    printer_ = new QComboBox(this);
    printer_->setObjectName("PrinterBox");
    printer_->setAccessibleName("Printer");
    printer_->view()->setAccessibleName("Printers");
    // An empty queue name asks for the default printer. When none is found, the first entry offers
    // PDF files instead, still with empty data.
    const QString byDefault = platform::FindQueue({}).Name;
    printer_->addItem(byDefault.isEmpty() ? QString("No printer: PDF files in %1").arg(QDir::toNativeSeparators(QDir::home().filePath("VOZE-Reports")))
                                          : QString("The default printer (%1)").arg(byDefault),
                      QString());
    for (const QString& name : QPrinterInfo::availablePrinterNames()) printer_->addItem(name, name);
    // Index 0 is the default entry and -1 means the saved printer is no longer listed; in both
    // cases the box stays on the default.
    if (const int i = printer_->findData(saved_.Printer); i > 0) printer_->setCurrentIndex(i);

    paper_ = new QComboBox(this);
    paper_->setObjectName("PaperBox");
    paper_->setAccessibleName("Paper");
    paper_->view()->setAccessibleName("Paper sizes");
    // Comes after the printer is selected, since the papers depend on it, and before the connect,
    // since selecting a printer with the signal connected would call FillPapers while paper_ is
    // still null.
    FillPapers();
    connect(printer_, &QComboBox::currentIndexChanged, this, &PrintSetupFrm::FillPapers);

    // Radio buttons with the same parent exclude each other, so Choice needs to look at landscape_
    // alone. A saved orientation other than Landscape checks Portrait.
    portrait_ = new QRadioButton("&Portrait", this);
    landscape_ = new QRadioButton("&Landscape", this);
    (saved_.Orientation == QPageLayout::Landscape ? landscape_ : portrait_)->setChecked(true);
    auto* turn = new QHBoxLayout;
    turn->addWidget(portrait_);
    turn->addWidget(landscape_);
    turn->addStretch();

    auto* form = new QFormLayout;
    form->addRow("P&rinter:", printer_);
    form->addRow("P&aper:", paper_);
    form->addRow("Orientation:", turn);

    note_ = new QLabel("The reports and the bank reconciliation print this way until it is changed here.", this);
    note_->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PrintSetupFrm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PrintSetupFrm::reject);

    // Setting the layout on the dialog hands it the nested layouts, which were created without a
    // parent.
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(note_);
    all->addWidget(buttons);
    setMinimumWidth(460);
}

void PrintSetupFrm::FillPapers()
{
    // Read before clear() empties the box. The first call finds no items and takes the saved
    // paper; later calls try to carry the current paper over to the new printer.
    const QString keep = paper_->count() ? paper_->currentData().toString() : saved_.Paper;
    paper_->clear();
    QString name = printer_->currentData().toString();
    // The default entry has no name of its own, so the actual default printer is looked up to list
    // its papers.
    if (name.isEmpty()) name = platform::FindQueue({}).Name;
    const QPrinterInfo info = name.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(name);
    if (info.isNull()) {
        // Letter is the first entry with empty data, which is why the loop below leaves it out.
        paper_->addItem("Letter (the PDF files' own)", QString());
        for (const QPageSize::PageSizeId id : kPdfPapers)
            if (id != QPageSize::Letter) paper_->addItem(QPageSize(id).name(), QPageSize(id).key());
    } else {
        paper_->addItem("The printer's own paper (" + info.defaultPageSize().name() + ")", QString());
        // The name is shown, while the key is what Choice returns and findData matches.
        for (const QPageSize& size : info.supportedPageSizes()) paper_->addItem(size.name(), size.key());
    }
    // If A4 was chosen and the new printer does not offer it, findData gives -1 and the first
    // entry stays selected.
    if (const int i = paper_->findData(keep); i > 0) paper_->setCurrentIndex(i);
}

platform::PrinterChoice PrintSetupFrm::Choice() const
{
    platform::PrinterChoice c;
    c.Printer = printer_->currentData().toString();
    c.Paper = paper_->currentData().toString();
    c.Orientation = landscape_->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    return c;
}

void PrintSetupFrm::accept()
{
    (void)platform::SavePrinterChoice(Choice());
    // Closes after saving, so code waiting for the dialog runs when the save has already been
    // attempted.
    QDialog::accept();
}
