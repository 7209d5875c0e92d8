#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <memory>

class QSqlQuery;
class TplmDBTreeView;

// What a node loaded from a row remembers: the row's position at load time (empty for nodes
// the program adds later), its key and its parent's key, and its image index (never below -1).
struct TTreeData {
    QString Bookmark;
    QString Key;
    QString ParentKey;
    int ImageIndex = -1;

    TTreeData(const QString& key, const QString& parentKey, const QString& bookmark, int imageIndex = -1)
        : Bookmark(bookmark), Key(key), ParentKey(parentKey), ImageIndex(imageIndex < -1 ? -1 : imageIndex) {}
};

// A node of the tree; owns its data. The extra root node carries none.
class TplmDBTreeNode : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    void SetNodeData(TTreeData* data) { m_data.reset(data); }
    TTreeData* NodeData() const { return m_data.get(); }

private:
    std::unique_ptr<TTreeData> m_data;
};

// Loads a self-referencing table (each row names its parent row) into its view.
class TplmDBTreeMan : public QObject {
    Q_OBJECT
public:
    explicit TplmDBTreeMan(TplmDBTreeView* view);

    QString KeyField;
    QString NameField;
    QString ParentField;
    QString ImageIndexField() const { return m_imageIndexField; }
    void setImageIndexField(const QString& field) { m_imageIndexField = field.trimmed(); }
    bool AddRootNode = true;
    QString RootNodeText = QStringLiteral("所有");

    // The rows: an executed SELECT positioned before its first row. Not owned.
    QSqlQuery* DataSet = nullptr;

    bool Active() const { return m_active; }
    // true: loads the rows into the view, after the nodes already there (a second call with
    // the state already true loads nothing); false: removes every node. Throws AppError
    // "<view>.DBTreeMan 没有连接到数据或者数据没有打开！" when there is no open dataset.
    void setActive(bool active);

    // One loaded row.
    struct Row {
        QString key;
        QString parentKey;
        QString name;
        int imageIndex = -1;
    };
    // The order of the nodes for a set of rows: for each node, the row it shows and the index
    // (into the result) of its parent node, -1 for the top level. Top-level rows are those whose
    // parent value equals the first row's; below a node come the rows naming its key as parent,
    // in row order. A row is shown at most once, so rows that do not form a tree (a row that is
    // its own ancestor) end their branch instead of looping; rows never reached are left out.
    struct Placement {
        int row;
        int parent;
    };
    static QList<Placement> plan(const QList<Row>& rows);

private:
    void load();
    TplmDBTreeView* m_view;
    QString m_imageIndexField;
    bool m_active = false;
};

// A tree view whose nodes come from a self-referencing table (the product categories).
class TplmDBTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TplmDBTreeView(QWidget* parent = nullptr);

    TplmDBTreeMan* DBTreeMan() const { return m_man; }

    // Sets the loader's properties and switches it on (see TplmDBTreeMan::setActive).
    void LoadTree(QSqlQuery* dataSet, const QString& keyField, const QString& parentField, const QString& nameField,
                  const QString& imageIndexField, bool addRootNode, const QString& rootNodeText);

    // The data of a node (nullptr for the extra root node and foreign items).
    static TTreeData* nodeData(const QTreeWidgetItem* item);
    // Adds a node made by the program (empty bookmark) under parent (top level when null).
    TplmDBTreeNode* addNode(QTreeWidgetItem* parent, const QString& caption, TTreeData* data);

private:
    TplmDBTreeMan* m_man;
};
