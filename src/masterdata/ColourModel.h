#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The colour and model lookups of the products (tables spys and spxh) with their list and add
// dialogs: one set of rules driven by a descriptor per kind. A product stores the chosen text
// itself (sp.yanse, sp.xinghao), not a reference.
struct ColourModelKind {
    QString table;              // spys / spxh (fixed in code)
    QString column;             // yanse / xinghao; also the product dialog's box it fills
    QString listForm;           // object names of the list and the add dialog
    QString addForm;
    QString listCaption;        // "商品颜色管理"
    QString addCaption;         // "颜色"
    QString addHeader;          // "增加颜色"
    QString addLabel;           // "颜色名称："
    QString emptyRefusal;       // "颜色不能为空"
    QString inUseRefusal;       // "这种颜色已经使用过了"
    QString addButton;          // "添加颜色>>"
    QString duplicateRefusal;   // "不能添加重复的颜色选项"
    QString modifyOneRefusal;   // "修改只能选填一种颜色"; empty: no one-entry rule in modify mode
    bool removeByDoubleClick = false;
    QString tooManyRefusal;     // "确定" with two or more entries
};

namespace ColourModel {
const ColourModelKind& colours();
const ColourModelKind& models();

struct Row {
    int id = 0;
    QString name;
};
QList<Row> rows(const ColourModelKind& kind);
// The list's SELECT (columns id and the kind's column).
QString listSql(const ColourModelKind& kind);

// The add dialog's "确定": refuses a name that is empty after trimming, else stores it as typed
// and gives its id. Throws DbError.
struct Added {
    QString refusal;
    int id = 0;
};
Added add(const ColourModelKind& kind, const QString& name);
// The grid edits a name in place.
void rename(const ColourModelKind& kind, int id, const QString& name);
// "删除": refused while a product uses the name; otherwise the row goes (no question).
QString remove(const ColourModelKind& kind, int id);

// The selection list beside the grid: chosen names while the dialog is open.
class Selection {
public:
    explicit Selection(const ColourModelKind& kind) : m_kind(&kind) {}
    // "添加…>>": the refusal (duplicate, or a second entry while the product dialog modifies),
    // else the name is added.
    QString add(const QString& name, bool productDialogModifies);
    // A double-click in the grid adds without these checks.
    void addUnchecked(const QString& name);
    // A double-click on an entry removes it where the kind allows; true when removed.
    bool removeAt(int index);
    // "确定": the refusal for two or more entries, empty when the dialog may close.
    QString confirmRefusal() const;
    const QStringList& items() const { return m_items; }

private:
    const ColourModelKind* m_kind;
    QStringList m_items;
};

// Closing the list in any way hands the grid's current name to the product dialog's box; an
// empty table hands nothing (the box keeps its text).
std::optional<QString> closingValue(bool tableEmpty, const QString& currentName);
}
