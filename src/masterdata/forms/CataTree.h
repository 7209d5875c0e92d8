#pragma once
#include <QString>

class QTreeWidgetItem;
class TplmDBTreeView;

// The product category tree as every form that files or filters by category shows it (the
// product list and picker, the category picker, the stock view, the statistics): the rows of
// spfl under the root "全部分类", the root expanded one level.
void LoadCataTree(TplmDBTreeView* view);

// The category key of a node; empty for the root (and for no node).
QString cataKeyOf(const QTreeWidgetItem* node);
