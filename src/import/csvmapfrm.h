#pragma once
#include <QDialog>
#include <vector>

#include "import/csvlayout.h"
#include "import/csvtable.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class QTableWidget;

// Asked the first time a bank's CSV layout is seen: the first lines of the file, how many
// lines to skip before the header (a bank's account lines), and for each thing the import
// needs, the column that holds it; with one amount column, an optional column whose words
// say money out or in ("Af"/"Bij", "DR"/"CR", "Debit"/"Credit").
class CsvMapFrm : public QDialog {
    Q_OBJECT
public:
    CsvMapFrm(const bankimport::CsvTable& table, bankimport::CsvLayout proposal, QWidget* parent = nullptr);
    bankimport::CsvLayout Layout() const;

private:
    void Check();

    const bankimport::CsvTable& table_;
    QTableWidget* preview_ = nullptr;
    QCheckBox* headerChk_ = nullptr;
    std::vector<QComboBox*> columns_;  // date, description, amount, debit, credit, check, sign
    QComboBox* signCbo_ = nullptr;     // what the sign column's words are
    QSpinBox* skipSpn_ = nullptr;      // lines before the header or the first data line
    QComboBox* orderCbo_ = nullptr;
    QComboBox* decimalCbo_ = nullptr;
};
