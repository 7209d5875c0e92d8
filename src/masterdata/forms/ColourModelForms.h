#pragma once
#include "masterdata/ColourModel.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

// The colour list (spyanse_frm) and the model list (spxinghao_frm): one dialog driven by the
// kind's descriptor. The grid edits names in place; the selection list beside it follows the
// kind's rules; closing in any way hands the grid's current name to the open product dialog.
class ColourModelList : public QDialog {
    Q_OBJECT
public:
    explicit ColourModelList(const ColourModelKind& kind, QWidget* parent = nullptr);

    QTableWidget* DBGridEh1;     // id "编号", name "名称"
    QListWidget* ListBox1;       // the selection list
    QPushButton* addButton;      // RzToolButton1 "新增"
    QPushButton* deleteButton;   // RzToolButton2 "删除"
    QPushButton* exitButton;     // RzToolButton3 "退出"
    QPushButton* pickButton;     // RzBitBtn1 "添加颜色>>"
    QPushButton* okButton;       // RzBitBtn2 "确定"

    const ColourModelKind& kind() const { return *m_kind; }
    void reload(int selectId = 0);
    QString currentName() const;

    void addEntry();         // 新增
    void deleteEntry();      // 删除
    void pickCurrent();      // 添加…>>
    void confirm();          // 确定

    void done(int result) override;

    static int open(const ColourModelKind& kind);

private:
    int currentId() const;
    const ColourModelKind* m_kind;
    ColourModel::Selection m_selection;
    bool m_loading = false;
};

// The add dialog of a colour or a model: one name.
class ColourModelAdd : public QDialog {
    Q_OBJECT
public:
    explicit ColourModelAdd(const ColourModelKind& kind, QWidget* parent = nullptr);

    QLineEdit* nameEdit;   // yanse / xinghao
    int addedId() const { return m_id; }
    void confirm();        // 确定

private:
    const ColourModelKind* m_kind;
    int m_id = 0;
};
