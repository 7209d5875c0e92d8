#pragma once
#include "core/PartyTarget.h"
#include "framework/B_ck_frm.h"
#include "purchasing/Order.h"

class PartyEdit;
class QToolButton;

// The one design of the two order lists over a period: party filter, the toggle that hides
// complete orders, "查看" (the order form, the list re-read after its save), "删除", marking
// complete, printing and the conversion into a sale or a purchase.
class TOrderList : public TB_ck_frm, public PartyTarget {
    Q_OBJECT
public:
    explicit TOrderList(OrderKind kind, QWidget* parent = nullptr);

    PartyEdit* ghshang;           // party filter (name, code kept), read-only
    QToolButton* pickParty;       // SpeedButton1
    QToolButton* clearParty;      // SpeedButton2 "清除"
    QPushButton* filterButton;    // RzBitBtn3 "过滤已发" / "过滤已到" / "取消过滤"
    PartyEdit* ck;                // hidden: the warehouse a conversion uses
    QAction* markAction;          // N4 "设置为已发" / "设置为已到"
    QAction* convertAction;       // N6 the conversion

    OrderKind kind() const { return m_kind; }
    bool filtering() const { return m_openOnly; }
    QString currentNumber() const;
    // Re-reads the list with the same query and filter (after an order's save).
    void refresh();

    void toggleFilter();          // the filter toggle
    void markComplete();          // 设置为已发 / 设置为已到
    void convert();               // the conversion entry

    // PartyTarget: the party picker writes ghshang, the warehouse picker ck.
    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override;
    QString partyCode(const QString& edit) const override;

    ReportVariables reportVariables() const override;

protected:
    void FormCreate() override;
    void query() override;
    void showAll() override;
    void viewDocument() override;
    void deleteDocument() override;
    void rowChosen() override { viewDocument(); }

    // The order form for "查看", and the conversion into the target form.
    virtual class TOrderForm* newOrderForm() const = 0;
    virtual void convertInto(const QString& number) = 0;

private:
    void reread();

    OrderKind m_kind;
    bool m_openOnly = false;
    QString m_toggleCaption;
};
