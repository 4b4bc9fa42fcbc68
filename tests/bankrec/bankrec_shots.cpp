// Pictures of the reconciliation for looking at by eye: the window on the demo ledger,
// the window on a period of 30 checks, and a printout as PDF.
//   bankrec_shots <output folder>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>
#include <cstdio>

#include "bankrec/bankreclogic.h"
#include "bankrec/bankrecfrm.h"
#include "bankrecfixture.h"
#include "ledgerbuilder.h"
#include "platform/printerdevice.h"
#include "support/fakeservices.h"
#include "support/templedger.h"

namespace {

// The click lands at the centre of the row's rectangle. It goes to the viewport because
// visualItemRect answers in the viewport's coordinates.
void Click(QListWidget* l, int row)
{
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
}

void Shoot(const std::filesystem::path& dir, const QString& png, const QString& pdf, const char* statement)
{
    testsupport::FakeServices services;
    services.LoadFrom(dir);
    auto* form = new BankRecFrm(services);
    services.ShowChildForm(form);
    if (!QTest::qWaitForWindowExposed(form)) std::printf("window not exposed\n");
    auto* checks = form->findChild<QListWidget*>("CheckLst");
    // A short list may lack some of these rows: with one entry, count - 2 is -1 and the range
    // check skips it. With 30 checks the rows are 1, 3 and 28.
    for (int row : {1, 3, checks->count() - 2})
        if (row >= 0 && row < checks->count()) Click(checks, row);
    auto* numTxt0 = form->findChild<QLineEdit*>("NumTxt0");
    numTxt0->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClicks(numTxt0, statement);
    auto* adj = form->findChild<QLineEdit*>("AdjTxt0");
    adj->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClicks(adj, "Service charge");
    auto* num1 = form->findChild<QLineEdit*>("NumTxt1");
    num1->setFocus();
    QCoreApplication::processEvents();
    // The minus sign goes in by itself first, as a person types it, and the digits follow it in
    // the same box.
    QTest::keyClicks(num1, "-");
    QTest::keyClicks(num1, "12.5");
    checks->setFocus();
    QCoreApplication::processEvents();
    // The picture is taken of the main window, so it shows the form in its frame.
    services.main->grab().save(png);

    platform::PrinterDevice printer;
    printer.SetPdfFile(pdf);
    // The printout comes from a second BankRecLogic over the same ledger and not from the form, so
    // the marks and amounts are entered again here.
    bankrec::BankRecLogic logic(services.Data(), services.Prompt());
    logic.Open();
    for (std::size_t i = 0; i < logic.Sheet().Checks().size(); ++i)
        if (i % 2 == 0) logic.ToggleCheck(i);
    logic.SetAmount(0, statement);
    logic.SetDescription(0, "Service charge");
    logic.SetAmount(1, "-12.50");
    const auto outcome = logic.Print(printer);
    std::printf("%s: %s\n", qPrintable(pdf), outcome == bankrec::BankRecLogic::PrintOutcome::Printed ? "printed" : "not printed");
    services.CloseChildForm();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? argv[1] : "/tmp";
    // The regional settings are global and have to stand before any date or amount is formatted or
    // read.
    bankrectest::UsDates();

    testsupport::TempDir demo;
    if (!ledgerbuilder::MakeDemo(demo.Path())) return 1;
    Shoot(demo.Path(), out + "/bankrec_demo.png", out + "/bankrec_demo.pdf", "12500");

    // A period of 30 checks and deposits, and 150 items outstanding from earlier so the
    // printout runs to a second page.
    testsupport::TempDir thirty;
    std::vector<bankrectest::Line> lines;
    for (int i = 0; i < 30; ++i) {
        const std::string no = std::to_string(1001 + i);
        // Every fifth entry is a deposit: i = 4, 9, 14 and so on. Entry 4 posts -549.36 to sales
        // and 549.36 to checking, so its two lines net to zero. Days run from 1 to 27 and stay
        // inside February.
        const bool deposit = i % 5 == 4;
        lines.push_back({no, 1 + i % 27, deposit ? "400" : "600", deposit ? -(50000 + i * 1234) : 1999 + i * 731});
        lines.push_back({no, 1 + i % 27, "103", deposit ? 50000 + i * 1234 : -(1999 + i * 731)});
    }
    const auto trns = bankrectest::Records(lines);
    // The single period ends at the last record, 60, which puts all 30 entries into the current
    // period.
    testsupport::WriteLedgerFiles(thirty.Path(), bankrectest::Chart(), trns, {static_cast<int>(trns.size())}, 1);
    std::string rec;
    // The worksheet file holds five descriptions, then six amounts, all left empty here, and then
    // one line for each outstanding item.
    for (int i = 0; i < 5; ++i) rec += "\"\"\r\n";
    for (int i = 0; i < 6; ++i) rec += "\"\"\r\n";
    // The first item reads 500, 01/01/26, 10.00. Days below 10 need a leading zero: i = 8 gives
    // 09, i = 9 gives 10. The January dates lie before the February entries.
    for (int i = 0; i < 150; ++i)
        rec += "\"" + std::to_string(500 + i) + "  \t01/" + (i % 28 < 9 ? "0" : "") + std::to_string(1 + i % 28) +
               "/26\t             " + std::to_string(10 + i) + ".00\"\r\n";
    testsupport::WriteBytes(thirty / "VOZE.REC", rec);
    Shoot(thirty.Path(), out + "/bankrec_30.png", out + "/bankrec_30.pdf", "4321.09");
    return 0;
}
