#pragma once
#include "framework/B_jiben_frm.h"
#include "masterdata/MasterRecords.h"
#include "masterdata/PartyCallers.h"
#include "masterdata/PartyKinds.h"

class PartyDialog;

// What the party lists share on top of the base list: add and modify through the kind's
// record dialog, delete behind the in-use test, the code column hidden on every activation,
// an optional grouping tree, and the picker step that writes the current row into the first
// open caller of a caller table.
class PartyList : public TB_jiben_frm {
    Q_OBJECT
public:
    using Mode = MasterRecords::Mode;

    PartyList(PartyKind kind, const QString& objectName, const QString& caption, QWidget* parent = nullptr);

    PartyKind kind() const { return m_kind; }
    const RecordKind& recordKind() const { return PartyKinds::of(m_kind); }
    QString currentCode() const;

    // A grouping of the tree: caption of the root and the column whose values are its children.
    struct Group {
        QString caption;
        QString field;
    };
    // Rebuilds the grouping tree from the distinct values (after a save or a delete).
    void RefreshGroupTree();

protected:
    // The record dialog of the kind for the mode and the current code.
    virtual PartyDialog* makeDialog(Mode mode, const QString& code) = 0;
    // The list's SELECT, and the same restricted to one group value.
    virtual QString listSql() const;

    // A column table from field names in grid order; money and date fields get their formats,
    // `sums` a sum in the footer, mingcheng the count.
    static GridColumns columns(const QStringList& fields, const QStringList& money = {},
                               const QStringList& dates = {}, const QStringList& sums = {});
    // Shows the columns titled from the kind's caption section.
    void setColumnTable(const GridColumns& columns) { list->setColumns(columns, recordKind().captionSection); }
    void setGroups(const QList<Group>& groups);
    void setHideCodeColumn(bool hide) { m_hideCode = hide; }
    // "导出" on the toolbar: the grid as shown, the file named after the window.
    void addExportButton();
    // Search-bar buttons and popup entries whose windows come later:
    // present, but switched off until those exist.
    struct Entry {
        QString objectName;
        QString text;
    };
    void addInactiveEntries(const QList<Entry>& searchButtons, const QList<Entry>& popupActions);
    // "修改" / "删除" without a current code say "您没有选中记录" (the lists that ask so).
    void setAskForSelection(bool onModify, bool onDelete)
    {
        m_askOnModify = onModify;
        m_askOnDelete = onDelete;
    }
    // Enter in the grid acts as the double-click (the default); lists that pick only on a
    // double-click turn it off.
    void setEnterPicks(bool picks);
    // The toolbar reads "添加" "删除" "修改" on the lists that keep that order.
    void putDeleteBeforeModify();

    // Writes the current row into the first open caller of the table; closes when written.
    bool pickInto(const QList<CallerRow>& table, const QString& text, const PartyCallers::ExtraOf& extraOf = {});

    void FormActivate() override;
    void add() override;
    void modify() override;
    void remove() override;
    void treeClicked(QTreeWidgetItem* item) override;

    void openDialog(Mode mode);
    virtual void openList();

private:
    PartyKind m_kind;
    QList<Group> m_groups;
    bool m_hideCode = true;
    bool m_askOnModify = false;
    bool m_askOnDelete = false;
};
