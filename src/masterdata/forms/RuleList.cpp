#include "RuleList.h"

#include "core/forms/DataGrid.h"
#include "core/forms/GridList.h"

#include <QGroupBox>
#include <QVBoxLayout>

RuleList makeRuleList(QWidget* parent, const QString& title, const GridColumns& columns,
                      const std::function<void()>& onDelete)
{
    RuleList r;
    r.box = new QGroupBox(title, parent);
    r.box->setObjectName(QStringLiteral("RzPanel1"));
    r.layout = new QVBoxLayout(r.box);
    r.grid = new DataGrid(r.box);
    r.grid->setObjectName(QStringLiteral("DBGridEh1"));
    r.grid->setEnterActivates(false);
    r.grid->setFooterVisible(false);
    r.layout->addWidget(r.grid);
    r.list = new GridList(r.grid, GridList::Rows::Sql, QStringLiteral("id"));
    r.list->setColumns(columns);
    r.list->ownPopupOnly();
    r.list->addPopupAction(QStringLiteral("N1"), QStringLiteral("删除"), onDelete);
    return r;
}
