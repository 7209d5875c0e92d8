/*
 * Reduces the inherited selection dialog to its quantity field and turns the entered count into
 * one bundle component. The product is not held here: confirm() takes its code from the product
 * picker's static state, has BundleService check the count and build the component, and gives that
 * to the bundle form found in the registry. Only after that do this dialog and the picker close.
 */
#include "kbsp_xz_frm.h"

#include "kbsp_frm.h"

#include "core/AppError.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "masterdata/forms/sp_jiben_frm1.h"
#include "stock/BundleService.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

Tkbsp_xz_frm::Tkbsp_xz_frm(QWidget* parent) : Tb_xz_frm(parent)
{
    setObjectName(QStringLiteral("kbsp_xz_frm"));
    setWindowTitle(QStringLiteral("选择窗口"));
    titleLabel->setText(QStringLiteral("-----捆绑选择-----"));
    // Only the quantity: price, discount and total are hidden with their labels.
    QGridLayout* fields = fieldLayout();
    // Hiding every widget in the field's grid row takes its caption along; quantityEdit is passed
    // over should it share the row.
    for (QWidget* w : {static_cast<QWidget*>(priceEdit), static_cast<QWidget*>(discountEdit), static_cast<QWidget*>(totalEdit)}) {
        const int at = fields->indexOf(w);
        if (at >= 0) {
            int row = 0, col = 0, rowSpan = 0, colSpan = 0;
            fields->getItemPosition(at, &row, &col, &rowSpan, &colSpan);
            for (int c = 0; c < fields->columnCount(); ++c)
                if (QLayoutItem* item = fields->itemAtPosition(row, c); item && item->widget() && item->widget() != quantityEdit)
                    item->widget()->hide();
        }
        w->hide();
    }
    quantityEdit->setText(QStringLiteral("1"));
}

void Tkbsp_xz_frm::confirm()
{
    auto* bundleForm = FormRegistry::findAs<Tkbsp_frm>(QStringLiteral("kbsp_frm"));
    const QString product = Tsp_jiben_frm1::currentProduct().value(QStringLiteral("bianhao")).toString();
    if (!bundleForm || product.isEmpty())
        return;
    try {
        // The count is checked before the bundle form is touched, so an AppError leaves its rows
        // as they were.
        const double units = BundleService::count(quantityEdit->text());
        bundleForm->addComponent(BundleService::componentOf(product, units));
    } catch (const AppError& e) {
        Prompt::current().warning(e.message());
        return;
    }
    accept();
    if (Tsp_jiben_frm1* picker = Tsp_jiben_frm1::openPicker())
        picker->accept();
}
