/*
 * Two small dialogs: one edits the remark of the current line in an open form's draft, the other
 * stores the default sale mode. The remark dialog finds its form by object name when it is built
 * and again when it is accepted, and keeps no pointer to it in between. The mode dialog reads and
 * writes the setting xs / xs, then brings an open sales form into step.
 */
#include "xs_mxbz_frm.h"
#include "ui_xs_mxbz_frm.h"
#include "ui_xsdjlx_frm.h"
#include "xs_xs_frm.h"

#include "core/FormRegistry.h"
#include "sales/SaleDraftHolder.h"
#include "core/TdmLookups.h"

#include <QLabel>
#include <QPushButton>

namespace {
Txs_xs_frm* openSalesForm() { return FormRegistry::findAs<Txs_xs_frm>(QStringLiteral("xs_xs_frm")); }

// The open form editing a draft, with its current line; none when the form is not open or
// stands on no line.
struct CurrentLine {
    SaleDraftHolder* holder = nullptr;
    int line = -1;
};
CurrentLine currentLineOf(const QString& formName)
{
    SaleDraftHolder* holder = saleDraftHolderOf(FormRegistry::find(formName));
    if (!holder)
        return {};
    const int line = holder->currentDraftLine();
    // A negative index or one past the last line yields a null holder, so callers test the holder
    // before they use the index.
    if (line < 0 || line >= holder->saleDraft().lines.size())
        return {};
    return {holder, line};
}

void addButtons(QDialogButtonBox* box, QDialog* dialog)
{
    box->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}
}

// The object name is set only on this path; the protected constructor leaves it to its caller.
Txs_mxbz_frm::Txs_mxbz_frm(QWidget* parent) : Txs_mxbz_frm(QStringLiteral("xs_xs_frm"), parent)
{
    setObjectName(QStringLiteral("xs_mxbz_frm"));
}

Txs_mxbz_frm::Txs_mxbz_frm(const QString& formName, QWidget* parent)
    : QDialog(parent), ui(new Ui::xs_mxbz_frm), m_formName(formName)
{
    ui->setupUi(this);
    addButtons(ui->buttons, this);
    if (const CurrentLine c = currentLineOf(m_formName); c.holder)
        ui->RzMemo1->setPlainText(c.holder->saleDraft().lines.at(c.line).remark);
}

Txs_mxbz_frm::~Txs_mxbz_frm() { delete ui; }

QString Txs_mxbz_frm::text() const { return ui->RzMemo1->toPlainText(); }
void Txs_mxbz_frm::setText(const QString& text) { ui->RzMemo1->setPlainText(text); }

void Txs_mxbz_frm::accept()
{
    // Looked up afresh, so the index is checked against the draft as it stands now. Without a
    // current line the text is dropped and the dialog still closes.
    if (const CurrentLine c = currentLineOf(m_formName); c.holder) {
        c.holder->saleDraft().lines[c.line].remark = text();
        c.holder->draftLinesEdited();
    }
    QDialog::accept();
}

TForm2::TForm2(QWidget* parent) : QDialog(parent), ui(new Ui::Form2)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("Form2"));
    addButtons(ui->buttons, this);
    const QString mode = dm().settings().readString(QStringLiteral("xs"), QStringLiteral("xs"), QStringLiteral("零售"));
    ui->RzRadioGroup1->setTitle(QStringLiteral("当前的默认状态是") + mode);
    choose(mode);
}

TForm2::~TForm2() { delete ui; }

void TForm2::choose(const QString& mode)
{
    // The buttons' captions double as the stored values: a caption changed in the .ui changes what
    // is recognised here and what accept() writes.
    ui->retail->setChecked(mode == ui->retail->text());
    ui->wholesale->setChecked(mode == ui->wholesale->text());
}

void TForm2::accept()
{
    // Neither chosen (a stored value of neither kind): nothing to write.
    const QString mode = ui->retail->isChecked() ? ui->retail->text()
                       : ui->wholesale->isChecked() ? ui->wholesale->text() : QString();
    if (!mode.isEmpty()) {
        dm().settings().writeString(QStringLiteral("xs"), QStringLiteral("xs"), mode);
        // toggleSaleMode() switches rather than sets, so it runs only when the form shows another
        // mode than the one chosen; otherwise it would move the form away from that choice.
        if (Txs_xs_frm* form = openSalesForm(); form && form->statusPane2->text() != mode)
            form->toggleSaleMode();
    }
    QDialog::accept();
}
