/*
 * Holds the screen logic shared by the sale entry forms, as free functions that keep no state.
 * Data goes both ways: readHeader copies the edits into a draft's header, while lineRows turns the
 * draft's lines into grid rows whose keys match the fields of lineColumns. askPayment passes the
 * footer's amounts through a modal prompt and back. MemberLine keeps the member's details in
 * labels, where other code can read them.
 */
#include "SaleFormParts.h"
#include "documents/forms/xs_ts_frm.h"

#include "core/FieldCaptions.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "documents/EntryAmounts.h"
#include "documents/forms/B_xs_frm.h"
#include "documents/forms/EntryFooter.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>

namespace SaleFormParts {

// The product columns come first, followed by the sale's own. The captions of sfpf and ch1 are
// looked up on each call, so a changed setting shows once the columns are built again.
QList<GridColumn> lineColumns()
{
    return EntryFooter::productColumns() + GridColumns{
        GridColumn(QStringLiteral("danjia"), QStringLiteral("单价")),
        GridColumn(QStringLiteral("zhekou"), QStringLiteral("折扣"), 60),
        GridColumn(QStringLiteral("shuliang"), QStringLiteral("数量"), 60).sum(),
        GridColumn(QStringLiteral("xjjine"), QStringLiteral("小计金额")).sum(),
        GridColumn(QStringLiteral("sfpf"), dm().settings().readString(QStringLiteral("xs"), QStringLiteral("name"), QStringLiteral("销售方式"))),
        GridColumn(QStringLiteral("xjjf"), QStringLiteral("客户积分"), 70).sum(),
        GridColumn(QStringLiteral("ch1"), FieldCaptions::serialWord(), 140),
        GridColumn(QStringLiteral("zdyms"), QStringLiteral("描述"), 120),
    };
}

QList<QVariantMap> lineRows(const SaleDraft& draft)
{
    // Codes are gathered in line order with repeats kept: lines A, B, A give A, B, A. The loop
    // below depends on that order, since row i takes the points of line i.
    QStringList codes;
    for (const SaleLine& line : draft.lines)
        codes << line.productCode;
    QList<QVariantMap> rows = EntryFooter::withProductFields(draft.documentLines(), codes);
    for (int i = 0; i < rows.size(); ++i)
        rows[i].insert(QStringLiteral("xjjf"), draft.lines.at(i).points());
    return rows;
}

bool askPayment(Txs_ts_frm* prompt, const EntryFooter::Edits& f, const Money& linesTotal)
{
    prompt->setAmounts({QString::number(linesTotal.toDouble()), f.zk->text(), f.yfjine->text(), f.sfjine->text(),
                        f.discountBox->isChecked()});
    bool accepted = false;
    // The footer is written only from the accepted signal, so cancelling leaves it untouched and
    // the result false. accepted is a local captured by reference, which relies on run() not
    // returning before the prompt is closed.
    QObject::connect(prompt, &QDialog::accepted, prompt, [prompt, f, &accepted] {
        const Txs_ts_frm::Amounts a = prompt->amounts();
        f.zk->setText(a.discount);
        f.yfjine->setText(a.due);
        f.sfjine->setText(a.paid);
        f.discountBox->setChecked(a.differenceIsDiscount);
        accepted = true;
    });
    ModalRunner::run(prompt);
    return accepted;
}

void showPointsColumn(DataGrid& grid)
{
    // An absent setting counts as "sp", so the column shows by default; another value hides it.
    const QString points = dm().settings().readString(QStringLiteral("xtbl"), QStringLiteral("khjf"), QStringLiteral("sp"));
    grid.setColumnVisible(QStringLiteral("xjjf"), points == QLatin1String("sp"));
}

// Overwrites these header fields on each call: a value put straight into the draft without also
// being set in its edit is lost at the next sync. The draft's lines are not touched.
void readHeader(SaleDraft::Header& h, const TB_xs_frm& f, const EntryFooter::Edits& a)
{
    const TB_xs_frm::TypedHeader t = f.typedHeader();
    h.branchCode = t.branchCode;
    h.number = t.number;
    h.paperNumber = t.paperNumber;
    h.date = t.date;
    h.warehouseName = t.warehouseName;
    h.customerCode = t.party.code;
    h.customerName = t.party.name;
    h.tier = t.tier;
    h.salespersonCode = t.salesperson.code;
    h.salespersonName = t.salesperson.name;
    h.accountCode = t.account.code;
    h.accountName = t.account.name;
    h.remark = t.remark;
    const EntryFooter::Edits::Amounts typed = a.typed();   // the save refuses what does not read first
    h.discount = typed.discount;
    h.due = typed.due;
    h.paid = typed.paid;
    h.otherCharges = typed.otherCharges;
    h.differenceIsDiscount = typed.differenceBox;
}
// The labels belong to parent, which deletes them; this struct only points at them and must not be
// used after parent is gone. They stay hidden because they serve as storage, found by object name,
// rather than as display.
MemberLine::MemberLine(QLabel* statusPane, QWidget* parent)
    : pane(statusPane), points(new QLabel(parent)), level(new QLabel(parent))
{
    points->setObjectName(QStringLiteral("RzLabel16"));
    level->setObjectName(QStringLiteral("RzLabel17"));
    points->hide();
    level->hide();
}

void MemberLine::show(const MemberDetails& member) const
{
    // Status and points text are shown as the picker supplies them, member or not; only level and
    // card number depend on isMember.
    pane->setText(member.statusText);
    points->setText(member.pointsText);
    // A non-member empties level and card, so an earlier member's discount never applies.
    level->setText(member.isMember ? member.level : QString());
    level->setToolTip(member.isMember ? member.cardNumber : QString());
}
}
