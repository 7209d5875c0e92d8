#pragma once
#include <QDialog>
#include <QList>
#include <QPair>

namespace Ui {
class permission_frm;
}
class QTreeWidget;
class QTreeWidgetItem;

// The rights tree with a check box per right; stores which rights one login user holds.
class Tpermission_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tpermission_frm(QWidget* parent = nullptr);
    ~Tpermission_frm() override;

    int accountId() const { return m_accountId; }
    QTreeWidget* tree() const;
    QTreeWidgetItem* nodeOf(int rightId) const;

    // Ticks the rights the account holds (also run when the dialog shows).
    void loadGrants();
    // What "确定" stores: every right below the folders, in tree order, ticked or not.
    QList<QPair<int, bool>> grantsFromTree() const;

    void RzBitBtn2Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void loadTree();
    Ui::permission_frm* ui;
    int m_accountId = 0;
    bool m_grantsLoaded = false;
};
