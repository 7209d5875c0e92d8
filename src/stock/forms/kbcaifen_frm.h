#pragma once
#include "core/PartyTarget.h"
#include "masterdata/ProductCallers.h"

#include <QDialog>

#include <memory>

namespace Ui { class kbcaifen_frm; }

class DataGrid;
class GridList;
class PartyEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "拆分捆绑": takes a number of bundles apart in one warehouse (BundleService::split). The
// bundle comes from the product picker (bundles only) into spbh, the warehouse from the
// warehouse picker into ck; the grid shows the bundle's component rows. "确定" refuses a
// missing bundle or warehouse, a product that is no bundle, a component that may not be one
// (goods kept by serial) and a count that is no number or not above 0; too few bundles in stock
// is a question. A refusal or a failure is shown and the form stays open;
// after the action it closes. The assembly (Tkbzengjia_frm) is this form with the opposite action.
class Tkbcaifen_frm : public QDialog, public PartyTarget, public ProductPickerCaller {
    Q_OBJECT
public:
    explicit Tkbcaifen_frm(QWidget* parent = nullptr);
    ~Tkbcaifen_frm() override;

    // Components (object names in comments).
    QLabel* titleLabel;         // RzLabel19
    PartyEdit* spbh;            // "打包商品：" the bundle: text = name, code kept
    QPushButton* spbhButton;    // SpeedButton1
    QLineEdit* spshuliang;      // "商品数量：" default "1"
    PartyEdit* ck;              // "仓库："
    QPushButton* ckButton;      // SpeedButton2
    DataGrid* grid;             // DBGridEh1 in the group "货品明细"
    GridList* lines;
    QPushButton* okButton;      // RzBitBtn1 "确定"
    QPushButton* cancelButton;  // RzBitBtn2 "取消"

    void chooseBundle();        // the product picker
    void chooseWarehouse();     // the warehouse picker
    void showComponents();      // the grid from the chosen bundle
    // "确定": true when done (the form is then accepted).
    bool confirm();

    // PartyTarget / ProductPickerCaller
    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override;
    QString partyCode(const QString& edit) const override;
    QString pickerEditCode(const QString& edit) const override { return partyCode(edit); }
    void setPickedProduct(const QString& edit, const QString& code, const QString& name) override;

protected:
    // The action's own parts: the refusal before anything is asked, the question (empty: none)
    // and the action.
    virtual QString refusal(const QString& bundle, const QString& warehouse) const;
    virtual QString question(const QString& bundle, double n, const QString& warehouse) const;
    virtual void act(const QString& bundle, double n, const QString& warehouse) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::kbcaifen_frm> ui;
};
