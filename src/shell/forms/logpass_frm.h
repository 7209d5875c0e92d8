#pragma once
#include <QDialog>
#include <QMenu>

namespace Ui {
class logpass_frm;
}
class QAction;
class QTreeWidgetItem;

// The login users: add, modify, delete, and open the rights of one user.
class Tlogpass_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tlogpass_frm(QWidget* parent = nullptr);
    ~Tlogpass_frm() override;

    // Read by the edit and rights dialogs.
    int selectedUserId() const;   // 0 when no user is selected
    int selectedIndex() const;    // -1 when none

    // Reloads the list (after every add, modify and delete) and selects the first user.
    void loadUsers();
    void selectIndex(int index);

    QMenu* popupMenu() { return &PopupMenu1; }
    QAction* deleteAction() const { return N1; }
    QAction* modifyAction() const { return N2; }
    // Enables the popup's entries for the selected user, as before the menu shows.
    void preparePopup();

private slots:
    void RzTreeView1Click();
    void N1Click();
    void N2Click();
    void RzBitBtn1Click();
    void RzBitBtn2Click();

private:
    Ui::logpass_frm* ui;
    QMenu PopupMenu1;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;
};
