#pragma once
#include "core/PartyTarget.h"
#include "core/forms/B_ck_frm.h"
#include "sales/SalesQueries.h"

#include <functional>

class PartyEdit;
class QComboBox;
class QToolButton;
namespace Ui { class xs_ck_frm; }

// A list of customer documents (sales, returns) over a period, narrowed by "客户：" (through the
// customer picker) and "仓库：": the filters, 查询 / 全部 and the delete's question are the same
// for every such list; a derived list gives its rows (listOf) and its popup.
class TCustomerDocList : public TB_ck_frm, public PartyTarget {
    Q_OBJECT
public:
    ~TCustomerDocList() override;

    PartyEdit* ghshang;            // ghshang "客户：" (name, code kept)
    QToolButton* pickCustomer;     // SpeedButton1
    QToolButton* clearCustomer;    // SpeedButton2 "清除"
    QComboBox* warehouse;          // RzComboBox1 "仓库："

    // PartyTarget: the customer picker writes ghshang.
    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override;
    QString partyCode(const QString& edit) const override;

    // liushuihao of the current row; empty on an empty list.
    QString currentNumber() const;

protected:
    explicit TCustomerDocList(QWidget* parent = nullptr);

    void FormCreate() override;
    void query() override;
    void showAll() override;

    // The rows of the list for a choice of period, customer and warehouse.
    virtual SalesQueries::Select listOf(const SalesQueries::ListFilter& filter) const = 0;

    // "确实要删除所选中的数据么?" (提示框); on Yes runs remove on the current number, shows
    // "删除失败" with the reason when it throws, and reads the list again either way.
    void confirmAndDelete(const std::function<void(const QString&)>& remove);

private:
    Ui::xs_ck_frm* ui;
};
