#pragma once
#include "framework/B_ck_frm.h"
#include "stock/LoanQueries.h"

class QPushButton;

// "客户借货列表": the lend rows with a quantity still out, by lend number. The hub of the loans:
// "客户借货" opens the lend form (the list is not re-read when it closes: "刷新" does it),
// "客户还货" / "转销售" hand the current row's whole lend over to the give-back or the
// conversion, the popup hands the current row alone; "借货查看" opens the outstanding summary.
// With an empty list the hand-overs do nothing. No rights check, no delete.
class Tkhjh_ck_frm : public TB_ck_frm {
    Q_OBJECT
public:
    explicit Tkhjh_ck_frm(QWidget* parent = nullptr);

    QPushButton* lendButton;        // "客户借货"
    QPushButton* giveBackButton;    // "客户还货"
    QPushButton* convertButton;     // "转销售"
    QPushButton* summaryButton;     // "借货查看"
    QPushButton* refreshButton;     // "刷新"
    QAction* giveBackLineAction;    // popup "客户还货"
    QAction* convertLineAction;     // popup "借货转销售"

    // Re-reads the rows, keeping the current one where it still is (the give-back and the
    // conversion call it after their save).
    void refresh();
    // The hand-over of the current row: the row alone, or every outstanding row of its lend.
    LoanQueries::HandOver currentHandOver(bool wholeLend) const;

    // Opens the give-back ("khhh_xs_frm") or the conversion ("khjh_xstj_frm") for a hand-over.
    void handOver(const QString& form, bool wholeLend);
};
