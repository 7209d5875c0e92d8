#pragma once
#include "B_ck_frm.h"
#include "core/DocumentQuery.h"
#include "core/PartyTarget.h"

#include <functional>

class PartyEdit;
class QComboBox;
class QLabel;
class QToolButton;
namespace Ui { class PartyDocList; }

// A list of documents over a period narrowed by one party and one warehouse (sales and
// returns by customer, purchases and returns to suppliers by supplier): the party edit
// "客户：" / "供货商：" filled through its picker, "仓库：" with "全部" first, 查询 / 全部,
// the shared columns and the delete's question. A derived list gives its rows (listOf), its
// columns' extras, its popup and the hooks of "查看" and "删除".
class TPartyDocList : public TB_ck_frm, public PartyTarget {
    Q_OBJECT
public:
    ~TPartyDocList() override;

    QLabel* partyLabel;             // lblghshang "客户：" / "供货商："
    PartyEdit* ghshang;             // ghshang (name, code kept)
    QToolButton* pickPartyButton;   // SpeedButton1 "..." (the party's picker)
    QToolButton* clearPartyButton;  // SpeedButton2 "清除"
    QComboBox* warehouse;           // RzComboBox1 "仓库："

    // PartyTarget: the picker writes ghshang.
    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override;
    QString partyCode(const QString& edit) const override;

    // liushuihao of the current row; empty on an empty list.
    QString currentNumber() const;

protected:
    // kind: PartyKind::Customer or PartyKind::Supplier (caption, picker, the party's column).
    TPartyDocList(PartyKind kind, QWidget* parent);

    void FormCreate() override;     // fills the warehouses, then the first query
    void query() override;          // the period, the party and the warehouse
    void showAll() override;        // every document

    // The rows of the list for a choice of period, party and warehouse.
    virtual DocumentQuery::Select listOf(const DocumentQuery::ListFilter& filter) const = 0;

    // Whose money the amounts are: the party pays ("应收金额", "实收金额") or is paid
    // ("应付金额", "实付金额").
    enum class Amounts { Received, Paid };
    // The columns every such list shows, in order, with the "合计：" footer and the sums.
    GridColumns documentColumns(Amounts amounts) const;

    // "确实要删除所选中的数据么?" (提示框); on Yes runs remove on the current number, shows a
    // refusal in its own words and a failed write after failureLead, and reads the list again
    // either way.
    void confirmAndDelete(const std::function<void(const QString&)>& remove,
                          const QString& failureLead = QStringLiteral("删除失败："));

private:
    Ui::PartyDocList* ui;
    QString m_partyColumnTitle;
};
