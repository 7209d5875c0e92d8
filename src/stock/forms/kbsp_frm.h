#pragma once
#include "core/Money.h"
#include "core/PartyTarget.h"
#include "masterdata/ProductCallers.h"
#include "masterdata/ProductService.h"
#include "stock/BundleService.h"

#include <QDialog>

#include <memory>

namespace Ui { class kbsp_frm; }
#include <QList>

class DataGrid;
class GridList;
class PartyEdit;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// "捆绑商品": the components of a bundle. In the definition mode (a new bundle, handed over by
// the product dialog) components are added from one warehouse through the product picker and
// "确定" writes them with the stock and the cost (BundleService::define); in the view mode
// ("查看捆绑") the header is hidden, the grid has no popup and "确定" sets the cost again from
// the stored rows. A double-click on the status pane changes the retail price (TForm1).
// Nothing is written before "确定"; a refusal (a component deleted or kept by serial since it
// was added) or a failure is shown and the dialog stays open.
class Tkbsp_frm : public QDialog, public PartyTarget, public ProductPickerCaller {
    Q_OBJECT
public:
    explicit Tkbsp_frm(QWidget* parent = nullptr);
    ~Tkbsp_frm() override;

    // Components (object names in comments).
    QFrame* headerPanel;        // RzPanel2 with spbh, spshuliang, ck
    QLineEdit* spbh;            // "捆绑成的商品": the bundle's name
    QLineEdit* spshuliang;      // "商品总数量": bundles made at the definition, read-only
    PartyEdit* ck;              // "明细仓库：": the warehouse giving the components
    DataGrid* grid;             // DBGridEh1: the component rows
    GridList* lines;
    QLabel* statusPane;         // RzStatusPane1: the retail price, the bundle's code as hint
    QPushButton* okButton;      // RzBitBtn1 "确定"
    QPushButton* cancelButton;  // RzBitBtn2 "取消"
    QAction* addAction;         // N1 "添加商品"
    QAction* deleteAction;      // N2 "删除商品"

    int AddingComponents = 0;   // 1 while the product picker adds components for this form

    void startDefinition(const ProductService::BundleHandOver& bundle);
    void startView(const QString& bundleCode);
    bool isView() const { return m_view; }
    QString bundleCode() const { return m_bundle; }
    const QList<BundleService::NewComponent>& components() const { return m_components; }

    void addComponents();   // "添加商品"
    void addComponent(const BundleService::NewComponent& component);   // from Tkbsp_xz_frm
    void deleteComponent(); // "删除商品"
    // "确定": true when written (the dialog is then accepted).
    bool confirm();
    void openRetailPrice(); // double-click on the status pane

    // PartyTarget: the warehouse picker writes into ck.
    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override;
    QString partyCode(const QString& edit) const override;
    // ProductPickerCaller
    int addingComponents() const override { return AddingComponents; }
    QString pickerEditCode(const QString& edit) const override { return partyCode(edit); }
    QString pickerEditText(const QString& edit) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::kbsp_frm> ui;
    void showComponents();
    void showRetailPrice();

    QString m_bundle;
    bool m_view = false;
    double m_count = 0;
    QList<BundleService::NewComponent> m_components;
};
