#pragma once
#include "masterdata/forms/ProductPickerHost.h"
#include "core/PartyTarget.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "framework/b_xg_frm.h"
#include "masterdata/DefaultParties.h"
#include "documents/DocumentEntry.h"
#include "masterdata/ProductCallers.h"

#include <QDialog>
#include <QHash>

#include <functional>

class DataGrid;
class PartyEdit;
class QAction;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolButton;
namespace Ui { class B_xs_frm; }

// Base of the document-entry forms (sale, return, purchase, supplier return, POS till): the
// header with its party edits, the lines grid (in memory), a footer area the descendant fills,
// "确定" / "取消". It preselects the default warehouse and account, shows the branch, opens the
// warehouse, salesperson and account pickers from their edits and speed buttons, the party list
// from its speed button (and the edit, where the form asks for it), writes what a picker chose
// (PartyTarget), answers the product picker (ProductPickerCaller, ProductPickerHost) and the
// line dialogs (DocumentEntry).
//
// A descendant, in its constructor: object name and caption, banner title, captions of the
// party edit (setCaptionOf("ghshang", "客户：")), its line columns (lines->setColumns), its
// footer controls (setFooterContent). Then it answers the hooks it needs: warehouseChanged
// (the warehouse edit changed, also when creation or a picker wrote it), undoLineMarks (a line
// leaves: give its serials back), linesChanged (recompute totals), confirm ("确定"), and
// FormCreate / FormShow / FormActivate calling the base first.
class TB_xs_frm : public QDialog, public PartyTarget, public ProductPickerCaller, public ProductPickerHost,
                  public DocumentEntry {
    Q_OBJECT
public:
    explicit TB_xs_frm(QWidget* parent = nullptr);
    ~TB_xs_frm() override;

    // Components (object names in comments).
    QLabel* banner;              // Image1
    QLabel* bannerTitle;
    QLabel* branchLabel;         // RzLabel2: text = branch name, tool tip = branch code
    QLineEdit* scanEdit;         // tiaoxingma, after RzLabel4 "条形码："
    PartyEdit* ck;               // warehouse (also answers the pickers as ck0, the source side)
    PartyEdit* ck1;              // the second warehouse (a transfer's target), after RzLabelCk1; hidden
                                 // unless the form asks for it (showSecondWarehouse)
    PartyEdit* ghshang;          // "供货商：" (the customer on the sales side, with its price tier)
    QToolButton* partyButton;    // SpeedButton1 beside ghshang: the party list (shown once the form names one)
    QLineEdit* bianhao;          // "编号："
    QLineEdit* zbianhao;         // "自编号："
    QDateTimeEdit* dateEdit;     // DateTimePicker1 "日期："
    PartyEdit* ywy;              // "经办人："
    PartyEdit* gscc;             // "操作账号：": account type and number, code kept
    QLineEdit* bz;               // "备注："
    DataGrid* grid;              // DBGridEh1, the lines
    GridList* lines;             // the lines, held in memory
    QAction* addAction;          // N1 "添加": the product picker
    QAction* deleteAction;       // N2 "删除"
    QAction* saveLayoutAction;   // N3 "保存布局"
    QPushButton* okButton;       // RzBitBtn1 "确定"
    QPushButton* cancelButton;   // RzBitBtn2 "取消"
    QStatusBar* statusBar;       // RzStatusBar1

    // --- set-up by the descendant ---
    void setBannerTitle(const QString& title);
    void setCaptionOf(const QString& controlName, const QString& caption);
    void setFooterContent(QWidget* content);   // placed between the lines and the buttons
    // Shows the second warehouse edit under that caption; the warehouse picker then writes into
    // the edit last clicked (pickerMode: 0 ck, 1 ck1).
    void showSecondWarehouse(const QString& caption);
    // The list ghshang is picked from (kh_jiben_frm, ghs_jiben_frm): opened by SpeedButton1 and,
    // with editClickOpens, by a click on the edit; afterwards runs once the list has closed
    // (hides a drop-down frame, say).
    void setPartyList(const QString& listForm, bool editClickOpens, std::function<void()> afterwards = {});
    // The speed button beside a party edit (ck SpeedButton3, ghshang SpeedButton1, ywy
    // SpeedButton4, gscc SpeedButton2); it is shown with its edit.
    QToolButton* speedButtonOf(const PartyEdit* edit) const;

    // --- lines ---
    RowsModel* lineRows() const;
    int currentLine() const;
    // The line delete: refuses the lines the open product picker found ("不能在此窗口删除上次记录"),
    // otherwise undoes the line's marks and removes it. False when refused or nothing to delete.
    bool deleteLine(int row);

    // --- PartyTarget ---
    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override;
    QString partyCode(const QString& edit) const override;
    int pickerMode(PartyKind kind) const override;

    // --- ProductPickerCaller ---
    int lineCount() const override;
    bool hasLineOf(const QString& productCode, Qt::CaseSensitivity cs) const override;
    void removeLine(int row) override;
    QString pickerEditCode(const QString& edit) const override;
    QString pickerEditText(const QString& edit) const override;

    // --- ProductPickerHost ---
    RowsModel* pickerLines() override;
    QList<QAction*> pickerPopupActions() override;
    void selectLine(int row) override;

    // --- DocumentEntry ---
    QString documentNumber() const override;
    QString warehouseCode() const override;
    QString warehouseName() const override;
    QString partyCode() const override;
    QString partyName() const override;
    int priceTier() const override;
    QString salespersonCode() const override;
    QList<QVariantMap> documentLines() const override;
    void appendLine(const QVariantMap& line) override;

    // Enter in the scan field (tiaoxingma): the form's scan of what was typed. A form without one
    // hides the field.
    virtual void scan() {}

    // The party edit of that object name (ck, ghshang, ywy, gscc), or nullptr.
    PartyEdit* partyEdit(const QString& name) const;

    // A party edit as every document's header reads it: the chosen record's code and name; a
    // name typed without a pick is no party (both empty).
    struct ChosenParty {
        QString code, name;
    };
    static ChosenParty chosen(const PartyEdit* edit);
    // The header as every document's draft reads it from the edits: branch (the label's tool
    // tip), number and own number trimmed, date, the warehouse as shown, the chosen party (with
    // its price tier), salesperson and account, the remark as typed. Each form copies what its
    // draft has.
    struct TypedHeader {
        QString branchCode, number, paperNumber, warehouseName, remark;
        QDate date;
        ChosenParty party, salesperson, account;
        int tier = 0;
    };
    TypedHeader typedHeader() const;
    void ensureCreated();   // runs FormCreate once

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    virtual void FormCreate();     // default warehouse, branch, default account
    virtual void FormShow();       // the date := now
    virtual void FormActivate();   // restore the lines' layout (section = object name)
    virtual void ckClick();        // warehouse picker
    virtual void ck1Click();       // warehouse picker for the second warehouse
    virtual bool ckKeyDown(int key);   // Up / Down through the default warehouses; true swallows
    virtual void ywyClick();       // salesperson picker
    virtual void gsccClick();      // account picker
    virtual void add();            // "添加": the product picker
    virtual void remove();         // "删除": deleteLine of the current line
    virtual void saveLayout();     // "保存布局"
    virtual void confirm() {}      // "确定"
    virtual void cancel();         // "取消": closes without saving
    // Whether "添加" needs a warehouse first, and its refusal.
    virtual QString pickerWarehouseRefusal() const { return QStringLiteral("请您先选择仓库"); }

    // The salesperson edit shows the logged-in salesperson, if any.
    void presetCurrentSalesperson();
    // While the product picker is open, the lines' popup hides 添加, 保存布局 and the given
    // entries (the picker adds lines itself); otherwise they are shown.
    void hideWhilePickerOpen(const QList<QAction*>& more = {});
    // The footer's "增加商品" and "删除商品": the same as 添加 and 删除 of the lines' popup.
    void setLineButtons(QPushButton* addButton, QPushButton* deleteButton);

    // The modify dialog of the current line (a Tb_xg_frm that reads the line from this form)
    // with one editor; nothing without lines.
    template <class Dialog>
    void modifyCurrentLine(Tb_xg_frm::Editor editor)
    {
        if (lineCount() == 0)
            return;
        auto* dialog = new Dialog;
        dialog->setEditor(editor);
        ModalRunner::run(dialog);
    }
    // "修改单价", "修改数量", "修改折扣" in the lines' popup (object names given), each opening
    // the form's modifyLine with its editor.
    template <class Form>
    void addModifyEntries(Form* form, const char* priceName, const char* quantityName, const char* discountName)
    {
        using E = Tb_xg_frm::Editor;
        lines->addPopupAction(QString::fromLatin1(priceName), QStringLiteral("修改单价"), [form] { form->modifyLine(E::Price); });
        lines->addPopupAction(QString::fromLatin1(quantityName), QStringLiteral("修改数量"),
                              [form] { form->modifyLine(E::Quantity); });
        lines->addPopupAction(QString::fromLatin1(discountName), QStringLiteral("修改折扣"),
                              [form] { form->modifyLine(E::Discount); });
    }

    // Hooks.
    virtual void warehouseChanged() {}
    // A line is about to leave (delete or take-back): undo the marks its dialog made.
    virtual void undoLineMarks(const QVariantMap& line) { Q_UNUSED(line); }
    virtual void linesChanged() {}
    // Further data a picker wrote besides name and code (member details, points label).
    virtual void partyExtraWritten(const QString& edit, const PartyExtra& extra)
    {
        Q_UNUSED(edit);
        Q_UNUSED(extra);
    }

private:
    void showDefaultWarehouse(int index);
    QToolButton* addSpeedButton(PartyEdit* edit, const QString& name);
    void openPartyList();
    void syncSpeedButtons();

    Ui::B_xs_frm* ui;
    QObject* m_activation = nullptr;
    int m_warehouseSide = 0;   // the warehouse edit the picker writes into: 0 ck, 1 ck1
    bool m_created = false;
    QList<DefaultParties::Ref> m_defaultWarehouses;
    int m_defaultIndex = -1;
    QHash<const QObject*, QToolButton*> m_speedButtons;
    QString m_partyList;
    bool m_partyEditClick = false;
    std::function<void()> m_afterPartyList;
};
