/*
 * Shows the records of one party kind in a grid, with an optional tree of group values that
 * filters it, and runs add, modify, delete and pick on the current row. A row is identified by its
 * bianhao value, read through currentCode(). add() and modify() meet in openDialog(), which
 * refreshes tree and grid only after the dialog has reported a saved code. When the list serves as
 * a picker, pickInto() applies the choice to the caller and closes the form if something was
 * written.
 */
#include "PartyList.h"
#include "PartyDialog.h"

#include "core/Prompt.h"
#include "framework/DataGrid.h"
#include "framework/ModalRunner.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>

PartyList::PartyList(PartyKind kind, const QString& objectName, const QString& caption, QWidget* parent)
    : TB_jiben_frm(parent), m_kind(kind)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // the rows take the height the window has; the bars above keep theirs
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        if (QSplitter* rows = findChild<QSplitter*>(QStringLiteral("mainSplitter")))
            box->setStretchFactor(rows, 1);
}

void PartyList::setEnterPicks(bool picks) { grid->setEnterActivates(picks); }

void PartyList::putDeleteBeforeModify()
{
    if (auto* row = qobject_cast<QBoxLayout*>(toolbar->layout())) {
        // Removed first, because taking it out can shift the index of modifyButton. With add,
        // modify, delete the index is then 1, and the row becomes add, delete, modify.
        row->removeWidget(deleteButton);
        row->insertWidget(row->indexOf(modifyButton), deleteButton);
    }
}

// Returns an empty string for an empty list; modify() and remove() take that as no selection.
QString PartyList::currentCode() const
{
    return list->isEmpty() ? QString() : list->currentValue(QStringLiteral("bianhao")).toString();
}

// treeClicked() appends its WHERE to this text, so it must not already end in a WHERE or ORDER BY
// clause.
QString PartyList::listSql() const { return QStringLiteral("SELECT * FROM %1").arg(recordKind().table); }

void PartyList::openList() { list->setQuery(listSql()); }

void PartyList::addExportButton()
{
    connect(addToolButton(QStringLiteral("RzToolButton4"), QStringLiteral("导出")), &QToolButton::clicked, this,
            [this] { grid->exportInteractive(windowTitle()); });
}

// The entries appear greyed out, and no handler is connected to them here.
void PartyList::addInactiveEntries(const QList<Entry>& searchButtons, const QList<Entry>& popupActions)
{
    for (const Entry& e : searchButtons)
        addSearchButton(e.objectName, e.text)->setEnabled(false);
    for (const Entry& e : popupActions)
        list->addPopupAction(e.objectName, e.text)->setEnabled(false);
}

// Builds one column per field, using the field name as caption too. The date test comes second, so
// a field named in both money and dates gets the date format. mingcheng also carries the row
// count.
GridColumns PartyList::columns(const QStringList& fields, const QStringList& money, const QStringList& dates,
                               const QStringList& sums)
{
    GridColumns out;
    for (const QString& f : fields) {
        GridColumn c(f, f);
        if (money.contains(f))
            c.format = GridColumn::Format::Money;
        if (dates.contains(f))
            c.format = GridColumn::Format::Date;
        if (sums.contains(f))
            c.sum();
        if (f == QLatin1String("mingcheng"))
            c.count();
        out << c;
    }
    return out;
}

void PartyList::setGroups(const QList<Group>& groups)
{
    // Stored before the refresh, which reads m_groups. An empty list hides the tree.
    m_groups = groups;
    setTreeVisible(!groups.isEmpty());
    RefreshGroupTree();
}

// Creates the top-level items in the order of m_groups. treeClicked() relies on this when it turns
// an item's index back into its group.
void PartyList::RefreshGroupTree()
{
    tree->clear();
    for (const Group& g : m_groups) {
        auto* root = new QTreeWidgetItem(tree, {g.caption});
        for (const QString& v : MasterRecords::distinctValues(recordKind(), g.field))
            new QTreeWidgetItem(root, {v});
        root->setExpanded(true);
    }
}

// A click on a group's caption shows all rows, a click on a value below it only the matching ones.
// The search text is cleared because the new query does not take it into account.
void PartyList::treeClicked(QTreeWidgetItem* item)
{
    if (!item)
        return;
    searchEdit->clear();
    QTreeWidgetItem* root = item->parent();
    if (!root) {
        list->setQuery(listSql());
        return;
    }
    const Group& g = m_groups.value(tree->indexOfTopLevelItem(root));
    // The field comes from the fixed group list; an empty child also finds the rows without a value.
    const QString value = item->text(0);
    // A child "A" of a group on field f gives "WHERE f = ?" with "A" bound as parameter. Only the
    // field name is put into the SQL text itself.
    const QString where = value.isEmpty() ? QStringLiteral(" WHERE (%1 IS NULL OR %1 = '')").arg(g.field)
                                          : QStringLiteral(" WHERE %1 = ?").arg(g.field);
    list->setQuery(listSql() + where, value.isEmpty() ? QVariantList{} : QVariantList{value});
}

void PartyList::FormActivate()
{
    TB_jiben_frm::FormActivate();
    if (m_hideCode)
        grid->setColumnVisible(QStringLiteral("bianhao"), false);
}

// Add passes an empty code to the dialog, modify the current one. After a save the tree is
// rebuilt, since the record may have brought in a new group value, and the list is reloaded at the
// saved code.
void PartyList::openDialog(Mode mode)
{
    EditMode = int(mode);
    PartyDialog* dlg = makeDialog(mode, mode == Mode::Modify ? currentCode() : QString());
    QString saved;
    // The lambda writes to a local variable, so the signal has to arrive before this method
    // returns; PartyDialog::confirm() emits it ahead of accept(). If saved is still empty after
    // the run, nothing was stored and no reload is needed.
    connect(dlg, &PartyDialog::saved, this, [&saved](const QString& code) { saved = code; });
    ModalRunner::run(dlg);
    if (!saved.isEmpty()) {
        if (!m_groups.isEmpty())
            RefreshGroupTree();
        list->reloadAt(saved);
    }
}

void PartyList::add() { openDialog(Mode::Add); }

void PartyList::modify()
{
    if (currentCode().isEmpty()) {
        if (m_askOnModify)
            Prompt::show(QStringLiteral("您没有选中记录"));
        return;
    }
    openDialog(Mode::Modify);
}

void PartyList::remove()
{
    const QString code = currentCode();
    if (code.isEmpty()) {
        if (m_askOnDelete)
            Prompt::show(QStringLiteral("您没有选中记录"));
        return;
    }
    // Asked before the confirmation, so the user is not made to confirm a delete that is already
    // known to be refused.
    const QString refusal = MasterRecords::deleteRefusal(recordKind(), code);
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
    } else if (Prompt::confirm(QStringLiteral("确实要删除所选中的数据么?"), QStringLiteral("提示框"))) {
        // The delete can still be refused at this point. The list is reloaded in both cases, the
        // tree only after a delete that went through.
        const QString late = MasterRecords::remove(recordKind(), code);
        if (!late.isEmpty())
            Prompt::show(late);
        list->reload();
        // the deleted record may have held the last row of a group value
        if (late.isEmpty() && !m_groups.isEmpty())
            RefreshGroupTree();
    }
}

// Returns whether the choice was written to the caller. A refusal is shown whenever there is one,
// but the form closes only on a write, so after a failed pick the user can choose another row.
bool PartyList::pickInto(const QList<CallerRow>& table, const QString& text, const PartyCallers::ExtraOf& extraOf)
{
    if (list->isEmpty())
        return false;
    const PartyCallers::Applied a = PartyCallers::apply(m_kind, table, currentCode(), text, extraOf);
    if (!a.refusal.isEmpty())
        Prompt::show(a.refusal);
    if (a.written)
        accept();
    return a.written;
}
