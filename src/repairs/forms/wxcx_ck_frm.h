#pragma once
#include "core/DocumentNumberSource.h"
#include "core/PartyTarget.h"
#include "repairs/RepairKinds.h"

#include <QDialog>

class DataGrid;
class GridList;
class PartyEdit;
class QDateEdit;
class QLineEdit;
class QTabWidget;

// The repair query ("维修查询"): the collected repairs of both kinds on two pages, by collection
// date (both end days), all, or every repair of a serial; narrowed by customer and salesperson
// ("过滤", "取消"); printed as a list; each opened in its read-only view; a collected repair
// deleted with its full reversal. The customer and salesperson pickers write into the edits of
// the page shown; the sale view asks it for the current after-sales repair's sale.
class Twxcx_ck_frm : public QDialog, public PartyTarget, public DocumentNumberSource {
    Q_OBJECT
public:
    explicit Twxcx_ck_frm(QWidget* parent = nullptr);

    struct Page {
        Repairs::RepairKind kind;
        QDateEdit *from, *to;
        PartyEdit *customer, *salesperson;   // shkh / shywy, zykh / zyywy
        QLineEdit* serial;
        DataGrid* grid;
        GridList* list;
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
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
    enum class Source { Period, All, Serial };
    void load(Repairs::RepairKind kind, Source source);
    Page m_pages[2];
    Source m_source[2] = {Source::Period, Source::Period};
};
