#pragma once
#include "core/DocumentNumberSource.h"
#include "core/PartyTarget.h"
#include "repairs/RepairKinds.h"

#include <QDialog>

#include <memory>

namespace Ui { class wxcx_ck_frm; }

class DataGrid;
class GridList;
class PartyEdit;
class QDateEdit;
class QLineEdit;
class QTabWidget;

// The repair query ("维修查询", wxcx_ck_frm.ui): the collected repairs of both kinds on two pages, by collection
// date (both end days), all, or every repair of a serial; narrowed by customer and salesperson
// ("过滤", "取消"); printed as a list; each opened in its read-only view; a collected repair
// deleted with its full reversal. The customer and salesperson pickers write into the edits of
// the page shown; the sale view asks it for the current after-sales repair's sale.
class Twxcx_ck_frm : public QDialog, public PartyTarget, public DocumentNumberSource {
    Q_OBJECT
public:
    explicit Twxcx_ck_frm(QWidget* parent = nullptr);
    ~Twxcx_ck_frm() override;

    struct Page {
        Repairs::RepairKind kind = Repairs::RepairKind::AfterSales;
        QDateEdit *from = nullptr, *to = nullptr;
        PartyEdit *customer = nullptr, *salesperson = nullptr;   // shkh / shywy, zykh / zyywy
        QLineEdit* serial = nullptr;
        DataGrid* grid = nullptr;
        GridList* list = nullptr;
        bool filtered = false;
        bool loaded = false;
    };
    QTabWidget* pages;     // RzPageControl1
    Page pageOf(Repairs::RepairKind kind) const { return m_pages[int(kind)]; }
    Repairs::RepairKind shownKind() const;

    void query(Repairs::RepairKind kind);          // by collection date
    void showAll(Repairs::RepairKind kind);        // every collected repair
    void filter(Repairs::RepairKind kind);         // "过滤"
    void clearFilter(Repairs::RepairKind kind);    // "取消"
    void bySerial(Repairs::RepairKind kind);
    void print(Repairs::RepairKind kind);
    void view(Repairs::RepairKind kind);           // "查看配件"
    void remove(Repairs::RepairKind kind);         // "删除"
    // The current repair of the page shown (the detail views read it).
    QString currentRepair(Repairs::RepairKind kind) const;

    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override;
    QString partyCode(const QString& edit) const override;
    int pickerMode(PartyKind kind) const override;
    QString currentDocumentNumber(const QString& view) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::wxcx_ck_frm> ui;
    bool m_shown = false;
    enum class Source { Period, All, Serial };
    void load(Repairs::RepairKind kind, Source source);
    Page m_pages[2];
    Source m_source[2] = {Source::Period, Source::Period};
};
