#pragma once
#include "core/DocumentNumberSource.h"
#include "core/PartyTarget.h"
#include "finance/FinanceQueries.h"

#include <QDialog>

class DataGrid;
class GridList;
class PartyEdit;
class QComboBox;
class QDateEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// A party's ledger ("客户往来明细" khhkmx_frm / "供货商还款明细" ghshkmx_frm): every date newest
// first on show, "查找" over both end days, a double-click opens the document a row names.
class TPartyLedger_frm : public QDialog, public DocumentNumberSource {
    Q_OBJECT
    Q_PROPERTY(QString PartyCode READ partyCode WRITE setPartyCode)
public:
    TPartyLedger_frm(MoneyLedger::Party party, QWidget* parent = nullptr);
    // The party handed over by the opener: its rows of every date, newest first.
    QString PartyCode;
    QString partyCode() const { return PartyCode; }
    void setPartyCode(const QString& code);

    QWidget* banner;
    QDateEdit* fromEdit;
    QDateEdit* toEdit;
    DataGrid* grid;   // DBGridEh1
    GridList* list;

    void search();
    void openDocument();
    QString currentDocumentNumber(const QString& view) const override;   // caozuo

protected:
    void showEvent(QShowEvent* event) override;

private:
    MoneyLedger::Party m_party;
};

// The company account journal ("公司财产明细", gsccmx_frm): account combo and salesperson, the
// four "查找" cases, "全部", the date condition of "过滤" kept over new queries, footer sum.
class Tgsccmx_frm : public QDialog, public PartyTarget, public DocumentNumberSource {
    Q_OBJECT
public:
    explicit Tgsccmx_frm(QWidget* parent = nullptr);

    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override;
    QString partyCode(const QString& edit) const override;
    QString currentDocumentNumber(const QString& view) const override;   // lsh

    QWidget* banner;
    QComboBox* accountCombo;
    PartyEdit* salespersonEdit;   // ywy
    QDateEdit* fromEdit;
    QDateEdit* toEdit;
    QPushButton* filterButton;    // 过滤 / 不过滤
    DataGrid* grid;               // DBGridEh1
    GridList* list;

    void search();
    void showAll();
    void toggleFilter();
    void openDocument();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void run(const FinanceQueries::JournalFilter& filter);
    bool m_filterOn = false;
};

// The finance query ("统计财务查询", tj_cwtj_frm): accounts, parties and salespeople trees under
// "全部", one query over the journal for the range and the chosen node, footer sum and count.
class Ttj_cwtj_frm : public QDialog {
    Q_OBJECT
public:
    explicit Ttj_cwtj_frm(QWidget* parent = nullptr);

    QWidget* banner;
    QDateEdit* fromEdit;
    QDateEdit* toEdit;
    QTabWidget* pages;
    QList<QTreeWidget*> trees;
    QList<GridList*> lists;

    // The active page's tree node narrows the range; every page's grid shows the result.
    void query();

protected:
    void showEvent(QShowEvent* event) override;
};
