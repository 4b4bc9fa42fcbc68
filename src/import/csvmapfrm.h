#pragma once
#include <QDialog>
#include <vector>

#include "import/csvlayout.h"
#include "import/csvtable.h"

class QCheckBox;
class QComboBox;
class QTableWidget;

// Asked the first time a bank's CSV layout is seen: the first lines of the file, and for
// each thing the import needs, the column that holds it.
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
    std::vector<QComboBox*> columns_;  // date, description, amount, debit, credit, check
    QComboBox* orderCbo_ = nullptr;
    QComboBox* decimalCbo_ = nullptr;
};
