/*
 * Runs the dialog that adds or changes one line of a loan draft, with its quantity, its serials
 * and, on a conversion, price and discount. The constructor builds the fields for the kind, finds
 * the open entry form by name and calls load, which fills the fields from that form's draft. On
 * OK, confirm checks the figures, writes them to the draft and then tells the form to update. The
 * draft belongs to the entry form; the dialog only holds a pointer to it.
 */
#include "LoanLineDialogs.h"

#include "stock/PlainQuantity.h"
#include "core/FormRegistry.h"
#include "core/NumberText.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/TypedNumber.h"
#include "framework/DecimalValidator.h"
#include "documents/forms/SerialPicker.h"
#include "documents/DraftHolder.h"
#include "masterdata/forms/sp_jiben_frm1.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using Kind = LoanDraft::Kind;

// Must agree with the object names TLoanEntryForm sets, because the dialog reaches its draft
// through this name alone.
QString formOf(Kind kind)
{
    switch (kind) {
    case Kind::Lend: return QStringLiteral("khjh_xs_frm");
    case Kind::GiveBack: return QStringLiteral("khhh_xs_frm");
    case Kind::Conversion: return QStringLiteral("khjh_xstj_frm");
    }
    return {};
}

// Four decimals match the 4 given to the validators, so a stored figure comes back in a form the
// field accepts: 2.5 is written as "2.5000" and then trimmed of its zeros.
QString plain(double v) { return NumberText::trimZeros(QString::number(v, 'f', 4)); }
}

// load comes last since it writes into the widgets made before it. If the entry form is not open,
// m_form is null: load leaves the fields alone and confirm does nothing.
TLoanLineDialog::TLoanLineDialog(Kind kind, bool adding, QWidget* parent) : QDialog(parent), m_kind(kind), m_adding(adding)
{
    const bool conversion = kind == Kind::Conversion;
    setObjectName(adding ? QStringLiteral("khjh_xz_frm")
                  : kind == Kind::Lend ? QStringLiteral("khjh_xg_frm")
                  : kind == Kind::GiveBack ? QStringLiteral("khhh_xg_frm") : QStringLiteral("khjh_tjxg_frm"));
    setWindowTitle(adding ? QStringLiteral("客户借货选择") : conversion ? QStringLiteral("借货转销售修改")
                                                                        : QStringLiteral("客户借货修改"));
    resize(520, 420);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(adding ? QStringLiteral("-----借货数量-----")
                             : conversion ? QStringLiteral("-----借货转销修改-----") : QStringLiteral("-----借货数量修改-----"),
                             this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    layout->addWidget(title);
    auto* row = new QHBoxLayout;
    // every figure through the typed-number validator, the price as money
    auto edit = [this, row](const char* caption, const char* name, int wholeDigits) {
        row->addWidget(new QLabel(QString::fromUtf8(caption), this));
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setValidator(new DecimalValidator(e, 4, wholeDigits));
        row->addWidget(e);
        return e;
    };
    // The order of these calls is the order on screen: price, quantity, discount. The price and
    // discount edits stay null for a lend or give-back, which is why load tests them.
    if (conversion)
        priceEdit = edit("单价：", "danjia", TypedNumber::MaxMoneyDigits);
    quantityEdit = edit("数量：", "shuliang", TypedNumber::MaxQuantityDigits);
    // This 1 is the starting value for a new line; for an existing line load replaces it with the
    // line's own quantity.
    quantityEdit->setText(QStringLiteral("1"));
    if (conversion)
        discountEdit = edit("折扣：", "zhekou", TypedNumber::MaxQuantityDigits);
    if (kind == Kind::GiveBack) {
        row->addWidget(new QLabel(QStringLiteral("客户借货数量"), this));
        loanLeftLabel = new QLabel(QStringLiteral("0"), this);
        loanLeftLabel->setObjectName(QStringLiteral("khjhsl"));
        row->addWidget(loanLeftLabel);
    }
    row->addStretch();
    layout->addLayout(row);
    const SerialLineParts parts = addSerialLineParts(this, layout, quantityEdit);
    serials = parts.serials;
    okButton = parts.okButton;
    cancelButton = parts.cancelButton;
    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    m_form = draftHolderOf<LoanDraft>(FormRegistry::find(formOf(kind)));
    load();
}

// Fills m_product, m_line and m_offered, on which confirm and chosenUnits rely.
void TLoanLineDialog::load()
{
    if (!m_form)
        return;
    LoanDraft& draft = m_form->draft();
    QList<SerialPicker::Unit> chosen;
    QList<StockLedger::SerialUnit> candidates;
    if (m_adding) {
        m_product = Tsp_jiben_frm1::currentProduct().value(QStringLiteral("bianhao")).toString();
        candidates = draft.candidates(m_product);
    } else {
        m_line = m_form->currentDraftLine();
        // Leaving here keeps m_product empty, so a later OK stops at confirm's first test and no
        // line is touched.
        if (m_line < 0 || m_line >= draft.lines.size())
            return;
        const LoanLine& line = draft.lines.at(m_line);
        m_product = line.productCode;
        for (const StockLedger::SerialUnit& u : line.units)
            chosen.append({u.rowId, u.serial});
        candidates = draft.candidatesOfLine(m_line);
        // A line's own units are kept apart from the candidates, yet both must be in m_offered.
        // Without them chosenUnits could not find a serial the line already had, and it would be
        // dropped on OK. With 2 own units and 5 candidates, m_offered holds 7.
        m_offered = line.units;
    }
    m_offered += candidates;
    QList<SerialPicker::Unit> units;
    for (const StockLedger::SerialUnit& u : candidates)
        units.append({u.rowId, u.serial});
    serials->setCandidates(units);
    serials->setChosen(chosen);
    if (!m_adding) {   // setChosen reported the count: the line keeps its figures
        const LoanLine& line = draft.lines.at(m_line);
        quantityEdit->setText(plain(line.quantity));
        if (priceEdit)
            priceEdit->setText(plain(line.price.toDouble()));
        if (discountEdit)
            discountEdit->setText(plain(line.discount));
        if (loanLeftLabel)
            loanLeftLabel->setText(plain(draft.loanLeft(m_line)));
    }
}

// The picker works with row id and serial only, while the draft wants the full SerialUnit, so each
// choice is matched back by row id. The break takes the first match, so a unit present twice in
// m_offered is returned once per choice.
QList<StockLedger::SerialUnit> TLoanLineDialog::chosenUnits() const
{
    QList<StockLedger::SerialUnit> units;
    for (const SerialPicker::Unit& c : serials->chosen())
        for (const StockLedger::SerialUnit& u : m_offered)
            if (u.rowId == c.rowId) {
                units << u;
                break;
            }
    return units;
}

// Every refusal returns before accept(), so the dialog stays open with the typed figures.
void TLoanLineDialog::confirm()
{
    if (m_product.isEmpty() || !m_form)
        return;
    LoanDraft& draft = m_form->draft();
    // A conversion hands the texts over unparsed: the draft checks price, quantity and discount
    // together and answers with one message, empty on success.
    if (m_kind == Kind::Conversion) {
        const QString refusal = draft.modifyConversionLine(m_line, priceEdit->text(), quantityEdit->text(),
                                                           discountEdit->text(), chosenUnits());
        if (!refusal.isEmpty()) {
            Prompt::show(refusal);
            return;
        }
        m_form->draftLinesEdited();
        accept();
        return;
    }
    QString refusal;
    const std::optional<double> quantity = PlainQuantity::aboveZero(quantityEdit->text(), &refusal);
    if (!quantity) {
        Prompt::show(refusal);
        return;
    }
    // The question comes before the draft is written; answering no returns to the dialog with the
    // line not yet added or changed.
    const auto question = m_adding ? draft.addQuestion(m_product, *quantity) : draft.modifyQuestion(m_line, *quantity);
    if (question && !Prompt::confirm(question->text, question->caption))
        return;
    if (m_adding) {
        // addLine can still refuse after the question was accepted. The form is told about a new
        // line only once the draft has taken it.
        if (const QString refused = draft.addLine(m_product, *quantity, chosenUnits()); !refused.isEmpty()) {
            Prompt::show(refused);
            return;
        }
        m_form->draftLineAdded();
    } else {
        draft.modifyLine(m_line, *quantity, chosenUnits());
        m_form->draftLinesEdited();
    }
    accept();
}
