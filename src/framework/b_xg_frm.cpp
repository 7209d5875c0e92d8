/*
 * Shows and reads one document line's price, quantity and discount, with a single one of them
 * visible at a time. showLine() fills all three edits and setEditor() only hides two, so the
 * hidden ones still hold the line's values. checkedTotal() and writeLine() read all three,
 * whichever was edited. A derived confirm() should call checkedTotal() first and stop when it
 * gives nothing.
 */
#include "b_xg_frm.h"

#include "DecimalValidator.h"
#include "EnterAsTab.h"
#include "WriteFailure.h"
#include "core/AppError.h"
#include "core/LineTotal.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/MoneyInput.h"
#include "core/TypedNumber.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tb_xg_frm::Tb_xg_frm(const QString& title, QWidget* parent) : QDialog(parent)
{
    m_layout = new QVBoxLayout(this);
    banner = new QLabel(title);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setAlignment(Qt::AlignCenter);
    banner->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    m_layout->addWidget(banner);
    auto* fields = new QFormLayout;
    fields->setObjectName(QStringLiteral("fieldLayout"));
    // These arrays, m_labels and the arrays in setEditor() share one order: price, quantity,
    // discount. With i = 1 the row is RzLabel2, "数量：" and shuliang. Change the order in all of
    // them or in none.
    static const char* const names[] = {"danjia", "shuliang", "zhekou"};
    static const char* const captions[] = {"进价：", "数量：", "折扣："};
    QLineEdit* edits[3];
    for (int i = 0; i < 3; ++i) {
        m_labels[i] = new QLabel(QString::fromUtf8(captions[i]));
        m_labels[i]->setObjectName(QStringLiteral("RzLabel%1").arg(i + 1));
        edits[i] = new QLineEdit;
        edits[i]->setObjectName(QLatin1String(names[i]));
        // Four decimals for each field; only the price, i == 0, gets the money limit on digits.
        edits[i]->setValidator(new DecimalValidator(edits[i], 4, i == 0 ? TypedNumber::MaxMoneyDigits : TypedNumber::MaxQuantityDigits));
        fields->addRow(m_labels[i], edits[i]);
    }
    danjia = edits[0];
    shuliang = edits[1];
    zhekou = edits[2];
    m_layout->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("确定"));
    okButton->setObjectName(QStringLiteral("RzBitBtn1"));
    cancelButton = new QPushButton(QStringLiteral("取消"));
    cancelButton->setObjectName(QStringLiteral("RzBitBtn2"));
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    m_layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, [this] { guardedWrite(QStringLiteral("保存失败："), [&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void Tb_xg_frm::setSerialContent(QWidget* content)
{
    // With banner, fields and buttons in the layout, count() - 1 is 2: the content takes index 2
    // and the buttons move to 3. The button row must therefore stay the last item.
    m_serialContent = content;
    // Between the fields and the buttons.
    m_layout->insertWidget(m_layout->count() - 1, content);
    // Stays hidden until setEditor() picks the quantity.
    content->hide();
}

void Tb_xg_frm::enterMovesOnExcept(QWidget* entry)
{
    new KeyPreview(this, [entry](QWidget* target, QKeyEvent* event) {
        // For the excepted entry this gives false, so Enter goes on to the entry itself.
        return target != entry && EnterAsTab::handle(target, event);
    });
}

void Tb_xg_frm::showLine(const Money& price, double quantity, double discount)
{
    danjia->setText(price.toString());
    shuliang->setText(QString::number(quantity));
    zhekou->setText(QString::number(discount));
}

void Tb_xg_frm::setEditor(Editor editor)
{
    // Stored first, so that editor() already gives the new choice when editorShown() runs.
    m_editor = editor;
    const Editor shown[] = {Editor::Price, Editor::Quantity, Editor::Discount};
    QLineEdit* edits[] = {danjia, shuliang, zhekou};
    for (int i = 0; i < 3; ++i) {
        edits[i]->setVisible(shown[i] == editor);
        m_labels[i]->setVisible(shown[i] == editor);
    }
    if (m_serialContent)
        m_serialContent->setVisible(editor == Editor::Quantity);
    // Qt sets WA_Resized once a widget was given an explicit size; without one the layout decides
    // the size. The width is kept, and choosing the quantity leaves the height alone.
    if (testAttribute(Qt::WA_Resized)) {
        if (editor == Editor::Price)
            resize(width(), 180);
        else if (editor == Editor::Discount)
            resize(width(), 200);
    }
    // Last, so a derived dialog fills the serials when the fields are already switched.
    editorShown(editor);
}

std::optional<Money> Tb_xg_frm::checkedTotal() const
{
    try {
        // The texts go in as price, discount, quantity, which is not the order of the fields in
        // the dialog.
        return LineTotal::of(danjia->text(), zhekou->text(), shuliang->text());
    } catch (const AppError& e) {
        Prompt::show(e.message());
        // Nothing is different from a total of 0: the caller must test the optional itself, not
        // the amount.
        return std::nullopt;
    }
}

// These three read the edits again without catching anything, so a bad text throws to the caller.
// Call them after checkedTotal() has accepted the texts.
Money Tb_xg_frm::priceValue() const { return MoneyInput::amount(danjia->text()); }
double Tb_xg_frm::quantityValue() const { return TypedNumber::number(shuliang->text()); }
double Tb_xg_frm::discountValue() const { return TypedNumber::number(zhekou->text()); }
