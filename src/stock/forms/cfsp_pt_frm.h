#pragma once
#include "core/PartyTarget.h"
#include "masterdata/ProductCallers.h"
#include "masterdata/ProductService.h"

#include <QDialog>
#include <optional>

class DataGrid;
class GridList;
class PartyEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "拆分普通商品": splits units of a product into its detail product in one warehouse, or with a
// negative count puts detail units back together (ProductSplit). The product comes from the
// product picker into spbh; a first split enters the detail product in Tcfsp_tj_frm, which the
// grid shows until the split stores it; later splits show the recorded detail product and its
// count, mxsl then read-only. A refusal or failure is shown and the form stays open; a done
// split says "拆分成功" and closes.
class Tcfsp_pt_frm : public QDialog, public PartyTarget, public ProductPickerCaller {
    Q_OBJECT
public:
    explicit Tcfsp_pt_frm(QWidget* parent = nullptr);

    // Components (object names in comments).
    PartyEdit* ck;              // "仓库："
    QPushButton* ckButton;      // SpeedButton2
    PartyEdit* spbh;            // "拆分商品："
    QPushButton* spbhButton;    // SpeedButton1
    QLineEdit* spshuliang;      // "拆分商品数量：" N, default "1"; negative recombines
    QLineEdit* mxsl;            // "明细数量：1X" M
    DataGrid* grid;             // DBGridEh1 over the detail product
    GridList* lines;
    QLabel* statusPane;         // RzStatusPane1: the product's stock in the warehouse
    QPushButton* okButton;      // RzBitBtn1 "确定"
    QPushButton* cancelButton;  // RzBitBtn2 "取消"

    void chooseWarehouse();
    void chooseProduct();       // "仓库不能为空" without a warehouse
    // The detail product entered in Tcfsp_tj_frm for the chosen product (not stored yet).
    void setNewDetail(const ProductService::Texts& texts);
    void deleteDetail();        // "删除"
    // "确定": true when split (the form is then accepted).
    bool confirm();

    // PartyTarget / ProductPickerCaller
    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override;
    QString partyCode(const QString& edit) const override;
    QString pickerEditCode(const QString& edit) const override { return partyCode(edit); }
    QString pickerEditText(const QString& edit) const override;
    void setPickedProduct(const QString& edit, const QString& code, const QString& name) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void productChosen();
    void openDetailDialog(double perUnit);
    // The product's stock in the warehouse, worded as after choosing the warehouse or the product.
    void showStock(bool warehouseChosen);

    QString m_storedDetail;                          // the recorded detail product shown
    std::optional<ProductService::Texts> m_newDetail;
    QString m_newDetailFor;                          // the product it was entered for
};
