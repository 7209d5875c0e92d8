/*
 * Takes the opening stock of one product with an edit for each warehouse. The rows are built on
 * the first show, inside a scroll area, and confirm() later walks the same grid layout to collect
 * them. Warehouse code and name travel on the edit itself, as object name and property, so no
 * separate list has to be kept in step.
 */
#include "sp_chushikc_frm.h"

#include "core/AppError.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "framework/DecimalValidator.h"
#include "framework/FormLook.h"
#include "framework/WriteFailure.h"
#include "stock/OpeningStock.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

Tsp_chushikc_frm::Tsp_chushikc_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sp_chushikc_frm"));
    setWindowTitle(QStringLiteral("设置期初库存"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 8);
    banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setFixedHeight(40);
    box->addWidget(banner);

    auto* area = new QScrollArea(this);
    // Lets the inner widget follow the area's size and its layout, which matters because the rows
    // are added after setWidget().
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* rows = new QWidget(area);
    m_rows = new QGridLayout(rows);
    m_rows->setContentsMargins(100, 10, 40, 10);
    m_rows->setVerticalSpacing(19);
    m_rows->setColumnStretch(2, 1);
    // QScrollArea expects the widget's layout to be in place before the widget is handed over.
    area->setWidget(rows);
    box->addWidget(area, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    okButton->setDefault(true);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addSpacing(12);
    box->addLayout(buttons);
    resize(380, 300);

    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* Tsp_chushikc_frm::editOf(const QString& warehouseCode) const
{
    // The search covers nested children, since the edits sit inside the scroll area and not
    // directly under the dialog. Codes are compared without regard to case, so "ck01" finds
    // "CK01".
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->objectName().compare(warehouseCode, Qt::CaseInsensitive) == 0)
            return e;
    return nullptr;
}

void Tsp_chushikc_frm::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example after minimising, and are
    // passed over. The flag keeps a second show from adding the rows again over the existing ones.
    if (!event->spontaneous() && !m_built) {
        m_built = true;
        guarded([&] {
            FormLook::showBanner(banner);
            buildRows();
        });
    }
    QDialog::showEvent(event);
}

void Tsp_chushikc_frm::buildRows()
{
    int k = 0;
    for (const OpeningStock::Warehouse& w : OpeningStock::warehouses()) {
        auto* label = new QLabel(w.name, m_rows->parentWidget());
        label->setObjectName(QStringLiteral("label") + QString::number(k));
        auto* edit = new QLineEdit(m_rows->parentWidget());
        // confirm() and editOf() both rely on the object name being the warehouse code.
        edit->setObjectName(w.code);
        edit->setProperty("warehouseName", w.name);
        edit->setValidator(new DecimalValidator(edit));
        edit->setFixedWidth(100);
        m_rows->addWidget(label, k, 0);
        m_rows->addWidget(edit, k, 1);
        ++k;
    }
    // The empty row after the last warehouse takes the spare height, which keeps the edits
    // together at the top. With three warehouses the edits use rows 0 to 2 and row 3 stretches.
    m_rows->setRowStretch(k, 1);
}

bool Tsp_chushikc_frm::confirm()
{
    QList<OpeningStock::Entry> entries;
    for (int r = 0; r < m_rows->rowCount(); ++r) {
        // The stretch row counts in rowCount() but holds no item, so a null item is normal here
        // and is skipped.
        QLayoutItem* item = m_rows->itemAtPosition(r, 1);
        auto* edit = item ? qobject_cast<QLineEdit*>(item->widget()) : nullptr;
        if (edit)
            entries.append({edit->objectName(), edit->property("warehouseName").toString(), edit->text()});
    }
    try {
        // A refusal comes back as text and a failed write as an AppError. Both end in a warning
        // and false without reaching accept(), so the typed quantities stay. The edit texts are
        // passed on as typed, not converted here.
        const QString refusal = OpeningStock::save(ProductCode, entries);
        if (!refusal.isEmpty()) {
            Prompt::current().warning(refusal);
            return false;
        }
    } catch (const AppError& e) {
        Prompt::current().warning(WriteFailure::text(e, QStringLiteral("保存失败：")));
        return false;
    }
    accept();
    return true;
}
