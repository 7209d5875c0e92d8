#pragma once
#include "core/GridColumn.h"
#include "core/Money.h"
#include "core/ReportData.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QObject;
class QWidget;

// What the document-entry forms (sale, customer return, purchase, supplier return, POS till)
// share around their lines: the product columns and fields of a line, the money footer and the
// save sequence. Each form keeps its own draft, texts, print key and template.
namespace EntryFooter {

// The product's name, spec, model and colour, the first carrying "合计：" in the footer.
GridColumns productColumns();
// Each row gets the four product fields of the product code at the same index.
QList<QVariantMap> withProductFields(QList<QVariantMap> rows, const QStringList& productCodes);

// The footer's money edits (object names as in the forms' .ui files).
struct Edits {
    QLineEdit* zk = nullptr;
    QLineEdit* yfjine = nullptr;
    QLineEdit* sfjine = nullptr;
    QLineEdit* qita = nullptr;
    QLabel* arrearsLabel = nullptr;
    QCheckBox* discountBox = nullptr;

    // Every edit takes typed numbers only (DecimalValidator: zk a factor, the others money with
    // its 4 decimals, none signed); zk recomputes the totals; the due and paid amounts and the
    // box recompute the arrears.
    void connectTo(QObject* form, const std::function<void()>& totals, const std::function<void()>& arrears) const;
    // The next document: discount 1, no amounts, other charges 0, the arrears label as given.
    void clearAmounts(const QString& arrearsText) const;
    // The footer as the draft reads it while typing: an amount that does not read shows as 0, a
    // discount as 1 (the save refuses them first, amountRefusal).
    struct Amounts {
        double discount = 1;
        Money due, paid, otherCharges;
        bool differenceBox = false;
    };
    Amounts typed() const;
    // A discount that is no number, or the first of due, paid and other charges that is no
    // amount (EntryAmounts), as the save's refusal under the caption its form shows; empty when
    // all read.
    QString amountRefusal() const;
};

// The own-number and remark edits take no more than the columns of the header table they are
// saved to hold (zddanjuhao and beizhu; the loans' rows in khjiehuo keep them in zbianhao and bz).
void limitHeaderEdits(QLineEdit* ownNumber, QLineEdit* remark, const QString& headerTable);

// "确定" of an entry form: the refusal, what comes before the post (payment prompt), the post
// (a refusal in its own words, a failed write after "保存失败："; the entries stay either way),
// then the posted mark, the status note,
// "添加成功", the print by the print mode (a failure there only warns: the document is
// stored) and the reset for the next document.
struct Save {
    std::function<QString()> refusal;
    const Edits* amounts = nullptr;                   // optional; checked after refusal and beforePost
    std::function<bool()> beforePost;                 // optional; false stops quietly
    std::function<QString()> post;                    // the number; throws AppError
    std::function<void(const QString& number)> markPosted;
    QLabel* statusPane = nullptr;
    std::function<QString()> statusNote;
    QString printKey;
    QString templateName;
    std::function<ReportPayload(const QString& number)> printout;
    std::function<void()> reset;                      // optional
    // Optional: what follows the commit in place of "添加成功", the print and the reset (the
    // till's receipt, an order's print before its own message). The document is stored: a
    // failure there only reports, it never undoes the post.
    std::function<void(const QString& number)> followUp;
    // What leads the reason of a post whose write failed (a repair record says "添加失败：").
    QString failureWord = QStringLiteral("保存失败：");
    // "添加成功" after the print and the reset rather than before them (the repair windows).
    bool messageLast = false;
    // A refused or failed post in the information box, as the form's other refusals (the repair
    // windows), rather than in a warning.
    bool failureAsInfo = false;

    // The stored number, or an empty text when nothing was posted.
    QString run(QWidget* parent) const;
};
}
