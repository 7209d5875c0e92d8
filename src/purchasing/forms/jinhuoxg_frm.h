#pragma once
#include "framework/b_xg_frm.h"
#include "documents/DraftHolder.h"
#include "purchasing/PurchaseDraft.h"

#include <QStringList>

class QLabel;
class SerialMemoEdit;

// "进货修改": changes the price, the quantity with its serials, or the discount of the purchase
// form's current line. Every edit is validated before the serial set is touched.
class Tjinhuoxg_frm : public Tb_xg_frm {
    Q_OBJECT
public:
    explicit Tjinhuoxg_frm(QWidget* parent = nullptr);

    QLabel* serialLabel;
    SerialMemoEdit* memo; // RzMemo1, only for the quantity

    QStringList LineSerialsAtOpen;   // the line's serials when the dialog opened

    void confirm() override;   // "确定"

private:
    DraftHolder<PurchaseDraft>* m_form = nullptr;   // the purchase form
    int m_row = -1;
};
