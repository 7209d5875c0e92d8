#pragma once
#include "core/DocumentNumberSource.h"
#include "framework/B_ck_frm.h"

// "调拨单列表": the transfers of a period (or all), with their view ("查看"), their delete
// ("删除": the exact inverse through TransferPosting, at once, a refusal shown after
// "删除失败："; the list re-reads in every case) and the printed list with its design twin.
class Tdiaoboz_ck_frm : public TB_ck_frm, public DocumentNumberSource {
    Q_OBJECT
public:
    explicit Tdiaoboz_ck_frm(QWidget* parent = nullptr);

    // DocumentNumberSource: the current row's transfer for the view.
    QString currentDocumentNumber(const QString& view) const override;

protected:
    void query() override;
    void showAll() override;
    void viewDocument() override;
    void deleteDocument() override;
    void rowChosen() override { viewDocument(); }

private:
    void load();
};
