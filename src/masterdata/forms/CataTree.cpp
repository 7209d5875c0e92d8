#include "CataTree.h"

#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/plmDBTreeView.h"
#include "masterdata/Category.h"

#include <QSqlQuery>

void LoadCataTree(TplmDBTreeView* view)
{
    // the loader reads on while the view loads; a reload starts from an empty view
    view->DBTreeMan()->setActive(false);
    QSqlQuery rows = Sql::query(dm().db(), Category::treeSql());
    view->LoadTree(&rows, QStringLiteral("keyid"), QStringLiteral("parentid"), QStringLiteral("CataName"), QString(),
                   true, Category::rootText());
    view->DBTreeMan()->DataSet = nullptr;
    if (QTreeWidgetItem* root = view->topLevelItem(0))
        root->setExpanded(true);
}

QString cataKeyOf(const QTreeWidgetItem* node)
{
    const TTreeData* data = TplmDBTreeView::nodeData(node);
    return data ? data->Key : QString();
}
