#pragma once
#include "masterdata/ProductImport.h"

#include <QDialog>

class RowsModel;

namespace Ui {
class sp_dr_frm;
}

// The product import from an .xls workbook in four steps: the file, its first sheet as read,
// the sheet column for each product field, the import (one transaction) into one category.
class Tsp_dr_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tsp_dr_frm(QWidget* parent = nullptr);
    ~Tsp_dr_frm() override;

    // Set by the opener before showing: the category the products go into.
    QString ImportCategory;
    QString ImportCategoryName;

    int step() const;   // 1..4

    void reject() override;

private:
    void chooseFile();
    void step1Next();
    void step2Next();
    void step3Next();
    void RzBitBtn7Click();   // 导入
    void showWritten();

    Ui::sp_dr_frm* ui;
    RowsModel* m_sheetRows;
    RowsModel* m_written;
    ProductImport::Sheet m_sheet;
    QStringList m_mapping;
    bool m_importing = false;
};
