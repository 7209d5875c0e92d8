/*
 * Enters or changes one spare-part line of a repair that is still being drafted in its window. The
 * constructor finds that window through the form registry, keeps its draft holder and fills the
 * edits from the picked product or from the current line. confirm() checks the typed figures,
 * writes them into the draft and calls partsEdited() to tell the holder. The four classes at the
 * end pair the two repair kinds with the two modes.
 */
#include "spwx_xz_frm.h"

#include "documents/DocumentKinds.h"
#include "core/FormRegistry.h"
#include "core/NumberText.h"
#include "core/Prompt.h"
#include "documents/DocumentEntry.h"
#include "masterdata/forms/sp_jiben_frm1.h"
#include "repairs/RepairDraftHolder.h"
#include "repairs/Repairs.h"
#include "stock/PlainQuantity.h"

#include <QLabel>
#include <QLineEdit>

using namespace Repairs;

TRepairLineDialog::TRepairLineDialog(RepairKind kind, Mode mode, QWidget* parent)
    : Tb_xz_frm(parent), m_kind(kind), m_mode(mode)
{
    const bool afterSales = kind == RepairKind::AfterSales;
    const Descriptor& d = Repairs::of(kind);
    setObjectName(mode == Mode::Add ? d.addLineForm : d.modifyLineForm);
    const QString title = mode == Mode::Add ? (afterSales ? QStringLiteral("售后维修选择") : QStringLiteral("专业维修选择"))
                                            : (afterSales ? QStringLiteral("售后维修单修改") : QStringLiteral("专业维修单修改"));
    setWindowTitle(title);
    titleLabel->setText(QStringLiteral("-----") + title + QStringLiteral("-----"));
    // The holder belongs to the open repair window and is only borrowed. Without one, confirm()
    // returns at once.
    m_holder = repairDraftHolderOf(FormRegistry::find(d.document().entryForm));
    if (mode == Mode::Add) {
        // The product is taken once, at opening; confirm() uses this copy for the code, cost and
        // stock flag. Its lsjia value is the suggested price, which the user can overwrite.
        m_product = Tsp_jiben_frm1::currentProduct();
        priceEdit->setText(NumberText::plainMoney(Money::fromVariant(m_product.value(QStringLiteral("lsjia")))));
    } else if (m_holder && m_holder->currentPartLine() >= 0) {
        const RepairPart& l = m_holder->repairDraft().lines.at(m_holder->currentPartLine());
        priceEdit->setText(NumberText::plainMoney(l.price));
        discountEdit->setText(QString::number(l.discount));
        quantityEdit->setText(QString::number(l.quantity));
    }
    // Runs after the edits are filled so that the total shown belongs to them.
    followTotal();
}

void TRepairLineDialog::FormShow()
{
    // the professional add dialog is the one without a picture
    if (m_kind == RepairKind::Professional && m_mode == Mode::Add)
        return;
    Tb_xz_frm::FormShow();
}

void TRepairLineDialog::confirm()
{
    if (!m_holder)
        return;
    const std::optional<Figures> f = typedFigures();
    if (!f)
        return;
    if (const QString refusal = PlainQuantity::aboveZeroRefusal(f->quantity); !refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    // Must stay a reference: a copy would take the changes and leave the window's draft as it was.
    RepairDraft& draft = m_holder->repairDraft();
    if (m_mode == Mode::Modify) {
        // The row is asked for again here, not remembered from the constructor, so the line
        // changed is the one current at this moment. A negative row means no line is selected.
        const int row = m_holder->currentPartLine();
        if (row < 0)
            return;
        // Only the figures change; the product, warehouse, cost and stock flag of the line stay as
        // they were when it was added.
        RepairPart& l = draft.lines[row];
        l.price = f->price;
        l.discount = f->discount;
        l.quantity = f->quantity;
        l.total = f->total;
        m_holder->partsEdited();
        return;   // stays open
    }
    RepairPart p;
    p.productCode = m_product.value(QStringLiteral("bianhao")).toString();
    if (p.productCode.isEmpty())
        return;
    if (const QString refusal = Repairs::partRefusal(p.productCode); !refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    DocumentEntry* entry = documentEntryOf(FormRegistry::find(Repairs::of(m_kind).document().entryForm));
    // The line takes the warehouse chosen in the entry window at this moment, and the stock check
    // below uses it. Without an entry window the code is empty.
    p.warehouseCode = entry ? entry->warehouseCode() : QString();
    p.price = f->price;
    p.discount = f->discount;
    p.quantity = f->quantity;
    p.total = f->total;
    p.cost = Money::fromVariant(m_product.value(QStringLiteral("avgPrice")));
    p.stockFlag = m_product.value(QStringLiteral("sfjkc")).toString();
    // Short stock is asked about, counting the draft's own lines of the product.
    if (p.movesStock()) {
        // With 3 left and 5 typed the user is asked; with exactly 5 left the line is added
        // silently. Declining adds nothing and keeps the dialog open. When available() gives no
        // figure, no question is asked.
        const std::optional<double> left = draft.available(p.productCode, p.warehouseCode);
        if (left && *left < p.quantity && !Prompt::confirm(QStringLiteral("库存数量不足是否继续添加?"), QStringLiteral("提示框")))
            return;
    }
    draft.lines << p;
    m_holder->partsEdited();
    accept();
    // The picker is closed last, once the line is in the draft. qobject_cast passes null through,
    // so a picker that is not open is no problem.
    if (auto* picker = qobject_cast<QDialog*>(FormRegistry::find(QStringLiteral("sp_jiben_frm1"))))
        picker->accept();
}

Tspwx_xz_frm::Tspwx_xz_frm(QWidget* parent) : TRepairLineDialog(RepairKind::AfterSales, Mode::Add, parent) {}
Twlspwx_xz_frm::Twlspwx_xz_frm(QWidget* parent) : TRepairLineDialog(RepairKind::Professional, Mode::Add, parent) {}
Tspwx_xg_frm::Tspwx_xg_frm(QWidget* parent) : TRepairLineDialog(RepairKind::AfterSales, Mode::Modify, parent) {}
Twlspwx_xg_frm::Twlspwx_xg_frm(QWidget* parent) : TRepairLineDialog(RepairKind::Professional, Mode::Modify, parent) {}
