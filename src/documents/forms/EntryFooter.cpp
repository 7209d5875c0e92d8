/*
 * Carries an entry form from its product columns to the stored document. Edits wires the money
 * edits to the form's callbacks, reads them as amounts and words the refusal of text that does not
 * read. Save::run drives the commit through the callbacks the form supplied: checks first, then
 * the post, then the steps that need a stored number. It checks the amounts through the same Edits
 * the form types into. The document is stored once post returns, so nothing after that may report
 * the save as failed.
 */
#include "EntryFooter.h"

#include "core/AppError.h"
#include "core/FieldCaptions.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/TypedNumber.h"
#include "framework/DecimalValidator.h"
#include "framework/FieldLengths.h"
#include "framework/PrintMode.h"
#include "framework/WriteFailure.h"
#include "documents/EntryAmounts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

namespace EntryFooter {

GridColumns productColumns()
{
    const QString sp = QStringLiteral("sp");
    return {
        GridColumn(QStringLiteral("spmingcheng"), FieldCaptions::caption(sp, QStringLiteral("mingcheng"), QStringLiteral("商品名称")), 140)
            .text(QStringLiteral("合计：")),
        GridColumn(QStringLiteral("spguige"), FieldCaptions::caption(sp, QStringLiteral("guige"), QStringLiteral("商品规格"))),
        GridColumn(QStringLiteral("spxinghao"), FieldCaptions::caption(sp, QStringLiteral("xinghao"), QStringLiteral("商品型号"))),
        GridColumn(QStringLiteral("spyanse"), FieldCaptions::caption(sp, QStringLiteral("yanse"), QStringLiteral("商品颜色"))),
    };
}

QList<QVariantMap> withProductFields(QList<QVariantMap> rows, const QStringList& productCodes)
{
    static const char* const fields[] = {"spmingcheng", "spguige", "spxinghao", "spyanse"};
    // Rows and codes pair by index; a row beyond the end of the codes is returned as it came. Each
    // row costs one query.
    for (int i = 0; i < rows.size() && i < productCodes.size(); ++i) {
        // sp.bianhao compares regardless of case.
        QSqlQuery q = Sql::query(dm().db(),
                                 QStringLiteral("SELECT mingcheng, guige, xinghao, yanse FROM sp WHERE bianhao = ?"),
                                 {productCodes.at(i)});
        // An unknown code leaves its row without the four product keys; the row itself stays, so
        // the indexes still match the draft's lines.
        if (!q.next())
            continue;
        // The SELECT must list its columns in the order of fields, since value f is stored under
        // name f.
        for (int f = 0; f < 4; ++f)
            rows[i].insert(QString::fromLatin1(fields[f]), q.value(f));
    }
    return rows;
}

void Edits::connectTo(QObject* form, const std::function<void()>& totals, const std::function<void()>& arrears) const
{
    // The due amount is written as the lines give it, with up to the 4 decimals of money.
    zk->setValidator(new DecimalValidator(zk, 4, TypedNumber::MaxQuantityDigits));
    for (QLineEdit* e : {yfjine, sfjine, qita})
        e->setValidator(new DecimalValidator(e, 4, TypedNumber::MaxMoneyDigits));
    // Each connection holds its own copy of the callback, so the caller may pass temporaries. The
    // call goes through guarded because an exception must not leave a slot into Qt's event loop.
    auto slot = [](std::function<void()> fn) { return [fn] { guarded([&] { fn(); }); }; };
    // editingFinished comes from Enter or loss of focus, not from setText. The totals callback can
    // therefore write the due edit without setting off the arrears connection below.
    QObject::connect(zk, &QLineEdit::editingFinished, form, slot(totals));
    QObject::connect(yfjine, &QLineEdit::editingFinished, form, slot(arrears));
    QObject::connect(sfjine, &QLineEdit::editingFinished, form, slot(arrears));
    QObject::connect(discountBox, &QCheckBox::clicked, form, slot(arrears));
}

void Edits::clearAmounts(const QString& arrearsText) const
{
    // Setting these texts from code emits no editingFinished, so no recalculation follows and the
    // arrears label has to be written here as well.
    zk->setText(QStringLiteral("1"));
    yfjine->clear();
    sfjine->clear();
    qita->setText(QStringLiteral("0"));
    arrearsLabel->setText(arrearsText);
}

Edits::Amounts Edits::typed() const
{
    Amounts a;
    a.discount = EntryAmounts::discount(zk->text()).value_or(1.0);
    a.due = EntryAmounts::shown(yfjine->text());
    a.paid = EntryAmounts::shown(sfjine->text());
    a.otherCharges = EntryAmounts::shown(qita->text());
    // A form without the box counts as unticked.
    a.differenceBox = discountBox && discountBox->isChecked();
    return a;
}

QString Edits::amountRefusal() const
{
    // The caption is the label the form shows left of the edit (<edit>Label in the .ui files).
    const auto caption = [](const QLineEdit* edit, const QString& otherwise) {
        // The search covers everything below the edit's parent: an edit named sfjine takes the
        // text of sfjineLabel, and without such a label the fixed wording is used.
        const QWidget* parent = edit->parentWidget();
        const auto* label = parent ? parent->findChild<QLabel*>(edit->objectName() + QStringLiteral("Label")) : nullptr;
        return label ? label->text() : otherwise;
    };
    // The discount is checked first, so one refusal shows at a time even when several edits are
    // wrong.
    if (!EntryAmounts::discount(zk->text()))
        return EntryAmounts::discountRefusal(caption(zk, QStringLiteral("折扣")), zk->text());
    return EntryAmounts::firstRefusal({{caption(yfjine, QStringLiteral("应付金额")), yfjine->text()},
                                       {caption(sfjine, QStringLiteral("实付金额")), sfjine->text()},
                                       {caption(qita, QStringLiteral("其它费用")), qita->text()}});
}

void limitHeaderEdits(QLineEdit* ownNumber, QLineEdit* remark, const QString& headerTable)
{
    const bool loan = headerTable.compare(QLatin1String("khjiehuo"), Qt::CaseInsensitive) == 0;
    FieldLengths::limit(ownNumber, headerTable, loan ? QStringLiteral("zbianhao") : QStringLiteral("zddanjuhao"));
    FieldLengths::limit(remark, headerTable, loan ? QStringLiteral("bz") : QStringLiteral("beizhu"));
}

// A non-empty result means the document is stored, even if the follow-up or the print then failed
// with an AppError; TDraftEditor::confirm closes the form on it.
QString Save::run(QWidget* parent) const
{
    if (const QString r = refusal(); !r.isEmpty()) {
        Prompt::show(r);
        return {};
    }
    const auto amountsRefused = [this] {
        const QString r = amounts ? amounts->amountRefusal() : QString();
        if (!r.isEmpty())
            Prompt::show(r);
        return !r.isEmpty();
    };
    if (amountsRefused())
        return {};
    if (beforePost && !beforePost())
        return {};
    // The payment prompt may have written the amounts.
    if (beforePost && amountsRefused())
        return {};
    QString number;
    try {
        // The commit point. Only an AppError becomes a message here; any other exception leaves
        // run before markPosted.
        number = post();
    } catch (const AppError& e) {
        // Nothing was written; the entries stay for a retry.
        const QString text = WriteFailure::text(e, failureWord);
        if (failureAsInfo)
            Prompt::show(text);
        else
            Prompt::current().warning(text);
        return {};
    }
    // Marked before any message or print, because a modal window runs its own event loop and a
    // second confirm could arrive meanwhile.
    markPosted(number);
    // The note has to be taken before the reset, as TDraftEditor builds it from the posted draft's
    // paid amount and charges.
    if (statusPane)
        statusPane->setText(statusNote());
    if (followUp) {
        try {
            followUp(number);
        } catch (const AppError& e) {
            Prompt::current().warning(e.message());
        }
        return number;
    }
    if (!messageLast)
        Prompt::show(QStringLiteral("添加成功"));
    try {
        // The payload is built from the draft still on the form, so the print must come before the
        // reset replaces it.
        PrintMode::afterSave(printKey, templateName, [&] { return printout(number); }, parent);
    } catch (const AppError& e) {
        // The document is stored; the form still starts over.
        Prompt::current().warning(e.message());
    }
    if (reset)
        reset();
    if (messageLast)
        Prompt::show(QStringLiteral("添加成功"));
    return number;
}
}
