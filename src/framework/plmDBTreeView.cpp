/*
 * Turns the rows of an executed query into tree nodes. LoadTree hands its arguments to the loader
 * and calls setActive(true), which checks the query and runs load(); that copies the rows into
 * memory, lets plan() order them, and builds one node per placement. plan() touches neither the
 * view nor the query. To load again, call setActive(false) first, because a repeated true returns
 * at once.
 */
#include "plmDBTreeView.h"

#include "core/AppError.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>

TplmDBTreeMan::TplmDBTreeMan(TplmDBTreeView* view) : QObject(view), m_view(view) {}

void TplmDBTreeMan::setActive(bool active)
{
    if (active == m_active)
        return;
    if (!active) {
        m_view->clear();
        m_active = false;
        return;
    }
    if (!DataSet || !DataSet->isActive() || !DataSet->isSelect())
        throw AppError(QStringLiteral("%1 没有连接到数据或者数据没有打开！").arg(m_view->objectName() + QStringLiteral(".DBTreeMan")));
    // The flag is set only after load() returns, so a load that throws over a missing column
    // leaves the loader inactive and can be tried again.
    load();
    m_active = true;
}

QList<TplmDBTreeMan::Placement> TplmDBTreeMan::plan(const QList<Row>& rows)
{
    QList<Placement> out;
    if (rows.isEmpty())
        return out;
    // Row numbers are appended in row order, which is what keeps siblings in the order of the
    // query.
    QHash<QString, QVector<int>> byParent;
    for (int i = 0; i < rows.size(); ++i)
        byParent[rows.at(i).parentKey].append(i);

    QVector<bool> placed(rows.size(), false);
    // depth first: a node, then everything below it, then its next sibling
    struct Pending {
        int row;
        int parent;
    };
    QVector<Pending> stack;
    // No fixed value marks the top level: whatever parent value the first row carries decides it,
    // so the order of the query matters.
    const QVector<int> top = byParent.value(rows.first().parentKey);
    // Pushed in reverse because the stack is taken from its end: top rows 0 and 3 go in as 3, 0
    // and come out as 0, 3.
    for (auto it = top.crbegin(); it != top.crend(); ++it)
        stack.append({*it, -1});
    while (!stack.isEmpty()) {
        const Pending p = stack.takeLast();
        // A row can wait on the stack twice. With rows (key 1, parent 1) and (key 2, parent 1)
        // both start as top level; placing the first pushes the second again as its child, and the
        // older top-level entry is dropped here.
        if (placed[p.row])
            continue;   // already shown: the rows loop back on themselves here
        placed[p.row] = true;
        // Taken before the append, so it is this node's own position in the result, which its
        // children then store as their parent.
        const int index = int(out.size());
        out.append({p.row, p.parent});
        const QVector<int> children = byParent.value(rows.at(p.row).key);
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            if (!placed[*it])
                stack.append({*it, index});
    }
    return out;
}

void TplmDBTreeMan::load()
{
    QList<Row> rows;
    QStringList bookmarks;
    const QSqlRecord rec = DataSet->record();
    const int keyCol = rec.indexOf(KeyField);
    const int parentCol = rec.indexOf(ParentField);
    const int nameCol = rec.indexOf(NameField);
    const int imageCol = m_imageIndexField.isEmpty() ? -1 : rec.indexOf(m_imageIndexField);
    // Checked before the query is advanced or the view changed. The image column is not tested:
    // without it the nodes simply get no image value.
    if (keyCol < 0 || parentCol < 0 || nameCol < 0)
        throw AppError(QStringLiteral("%1 的字段设置不正确").arg(m_view->objectName() + QStringLiteral(".DBTreeMan")));
    int position = 0;
    while (DataSet->next()) {
        Row r;
        r.key = DataSet->value(keyCol).toString();
        r.parentKey = DataSet->value(parentCol).toString();   // null and empty count as the same
        r.name = DataSet->value(nameCol).toString();
        if (imageCol >= 0)
            r.imageIndex = qMax(-1, DataSet->value(imageCol).toInt());
        rows.append(r);
        bookmarks.append(QString::number(position++));
    }

    // The earlier state is kept and put back at the end, so a caller that had already blocked the
    // signals still has them blocked afterwards.
    const bool wasBlocked = m_view->blockSignals(true);
    m_view->setUpdatesEnabled(false);
    QTreeWidgetItem* root = nullptr;
    if (AddRootNode) {
        root = new TplmDBTreeNode(QStringList{RootNodeText});
        m_view->addTopLevelItem(root);
    }
    QVector<TplmDBTreeNode*> nodes;
    const QList<Placement> order = plan(rows);
    nodes.reserve(order.size());
    for (const Placement& p : order) {
        const Row& r = rows.at(p.row);
        auto* node = new TplmDBTreeNode(QStringList{r.name});
        node->SetNodeData(new TTreeData(r.key, r.parentKey, bookmarks.at(p.row), r.imageIndex));
        if (imageCol >= 0)
            node->setData(0, Qt::UserRole + 1, r.imageIndex);
        // plan() lists a parent before its children and nodes grows by one per placement, so
        // p.parent already has its node.
        if (p.parent >= 0)
            nodes.at(p.parent)->addChild(node);
        else if (root)
            root->addChild(node);
        else
            m_view->addTopLevelItem(node);
        nodes.append(node);
    }
    if (root)
        root->setExpanded(true);
    m_view->setUpdatesEnabled(true);
    m_view->blockSignals(wasBlocked);
}

TplmDBTreeView::TplmDBTreeView(QWidget* parent) : QTreeWidget(parent), m_man(new TplmDBTreeMan(this))
{
    setHeaderHidden(true);
    setColumnCount(1);
}

void TplmDBTreeView::LoadTree(QSqlQuery* dataSet, const QString& keyField, const QString& parentField,
                              const QString& nameField, const QString& imageIndexField, bool addRootNode,
                              const QString& rootNodeText)
{
    m_man->DataSet = dataSet;
    m_man->KeyField = keyField;
    m_man->ParentField = parentField;
    m_man->NameField = nameField;
    m_man->setImageIndexField(imageIndexField);
    m_man->AddRootNode = addRootNode;
    m_man->RootNodeText = rootNodeText;
    m_man->setActive(true);
}

TTreeData* TplmDBTreeView::nodeData(const QTreeWidgetItem* item)
{
    // The cast gives null for a null item or one of another class; the extra root node passes it
    // but holds no data, so it yields null as well.
    const auto* node = dynamic_cast<const TplmDBTreeNode*>(item);
    return node ? node->NodeData() : nullptr;
}

TplmDBTreeNode* TplmDBTreeView::addNode(QTreeWidgetItem* parent, const QString& caption, TTreeData* data)
{
    auto* node = new TplmDBTreeNode(QStringList{caption});
    // The node takes ownership of data; the caller must not delete it.
    node->SetNodeData(data);
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}
