#pragma once
#include "core/DocumentNumberSource.h"
#include "core/PartyTarget.h"
#include "documents/DocumentEntry.h"
#include "masterdata/ProductCallers.h"
#include "repairs/RepairDraftHolder.h"
#include "repairs/Repairs.h"

#include <QDialog>

#include <memory>

namespace Ui { class RepairWindow; }

class DataGrid;
class GridList;
class PartyEdit;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

// The repair window of one kind (RepairWindow.ui, its found unit RepairFoundSale.ui or RepairFoundGood.ui): find and register ("送修"), record the repair
// with its parts, fees and texts ("修好"), and the repaired list with its parts, collection and
// delete. It edits a RepairDraft (the parts of one registration) and writes only through the
// repair services. The pickers write into it (kh, ck, ywy), the product picker and the parts
// dialogs find it by its object name; the after-sales window is also the sale view's source.
class TRepairWindow : public QDialog,
                      public PartyTarget,
                      public ProductPickerCaller,
                      public DocumentEntry,
                      public DocumentNumberSource,
                      public RepairDraftHolder {
    Q_OBJECT
public:
    TRepairWindow(Repairs::RepairKind kind, QWidget* parent = nullptr);
    ~TRepairWindow() override;

    Repairs::RepairKind kind() const { return m_kind; }

    // Components (object names in comments).
    QTabWidget* pages;              // RzPageControl1
    QLineEdit* serialEdit;          // RzEdit1: Enter finds
    QPushButton* findButton;        // RzBitBtn1 (professional RzBitBtn6), caption the serial word
    QLabel* saleLink;               // RzLabel1: the found sale (after-sales only)
    QLabel* productLabel;           // rzspmc
    QLabel* specLabel;              // rzgg
    QLabel* modelLabel;             // rzxh
    QLabel* descriptionLabel;       // rzms
    QLabel* foundSerialLabel;       // rzch
    QLabel* boughtLabel;            // rzgmrq
    QLabel* priceLabel;             // rzsj (professional: rzbx, the warranty)
    QLabel* warrantyLabel;          // rzbx "保修：" (after-sales: never filled)
    QLabel* dueLabel;               // rzsfdq "是否到期：", never filled
    QLabel* stateLabel;             // rzzt "状态：", never filled
    PartyEdit* customerEdit;        // kh
    QDateEdit* handedInDate;        // DateTimePicker1 (professional DateTimePicker3)
    QPushButton* registerButton;    // RzBitBtn2 (professional RzBitBtn7) "添加维修商品"
    DataGrid* pendingGrid;          // DBGridEh1 (professional DBGridEh2): the 送修 list
    GridList* pending;

    QLabel* recordingLabel;         // the registration the draft belongs to
    PartyEdit* warehouseEdit;       // ck
    QDateEdit* repairDate;          // DateTimePicker2 (professional DateTimePicker4)
    DataGrid* partsGrid;            // DBGridEh2 (professional DBGridEh3): the draft's parts
    GridList* parts;
    QLineEdit* partsFeeEdit;        // rzpeijian
    QLineEdit* labourFeeEdit;       // Rzweixiu
    QLineEdit* totalFeeEdit;        // rzheji (read-only)
    PartyEdit* salespersonEdit;     // ywy "经办人："
    QLineEdit* remarkEdit;          // bz
    QLineEdit* faultEdit;           // guzhang
    QLineEdit* handlingEdit;        // chuli
    QPushButton* recordButton;      // RzBitBtn4 (professional RzBitBtn9) "确定"
    QPushButton* discardButton;     // "取消"
    QPushButton* recordOptionsButton;   // "打印选项"

    DataGrid* repairedGrid;         // DBGridEh3 (professional DBGridEh5): the 修好 list
    GridList* repaired;
    DataGrid* repairedPartsGrid;    // DBGridEh4: its parts
    GridList* repairedParts;
    QPushButton* collectOptionsButton;  // "打印选项"
    QPushButton* queryButton;       // "历史维修" (professional "维修详细")

    // --- actions (the buttons and popups call these) ---
    void find();
    void registerUnit();
    void removeRegistration();
    void addPart();
    void removePart();
    void modifyPart();
    void recordRepair();
    void discard();
    void collect();
    void removeRepaired();
    void viewSale();
    void openQuery();

    // What is shown of the draft's registration (tests).
    QString draftRepairNumber() const { return m_draft.repairNumber; }

    // PartyTarget
    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override;
    QString partyCode(const QString& edit) const override;
    // ProductPickerCaller
    int lineCount() const override;
    bool hasLineOf(const QString& productCode, Qt::CaseSensitivity cs) const override;
    void removeLine(int row) override;
    QString pickerEditCode(const QString& edit) const override;
    QString pickerEditText(const QString& edit) const override;
    // DocumentEntry
    QString documentNumber() const override { return m_draft.repairNumber; }
    QString warehouseCode() const override;
    QString warehouseName() const override;
    QString partyCode() const override;
    QString partyName() const override;
    int priceTier() const override { return 0; }
    QString salespersonCode() const override;
    QList<QVariantMap> documentLines() const override;
    void appendLine(const QVariantMap& line) override;
    // DocumentNumberSource: the found sale, or the registration's xsbh ("查看销售单据")
    QString currentDocumentNumber(const QString& view) const override;
    // RepairDraftHolder
    RepairDraft& repairDraft() override { return m_draft; }
    int currentPartLine() const override;
    void partsEdited() override;

protected:
    // The page where the window's own pages start (the professional register comes first).
    void insertFirstPage(QWidget* page, const QString& title);
    QVBoxLayout* findPageLayout() const { return m_findLayout; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    void loadPending();
    void loadRepaired();
    void showRepairedParts();
    void followPending();     // the draft follows the 送修 list while it has no lines
    void showDraft();
    void recomputeTotal();
    // The draft's header and fees as the edits show them.
    void syncDraft();
    // The next record: no lines, fees 0, texts empty (the registration stays).
    void clearRecord();

    Repairs::RepairKind m_kind;
    const Repairs::Descriptor& m_desc;
    RepairDraft m_draft;
    std::optional<Repairs::SoldUnit> m_sold;
    std::optional<Repairs::OutsideGood> m_good;
    QString m_viewNumber;     // the sale the view is asked for

private:
    std::unique_ptr<Ui::RepairWindow> ui;
    QVBoxLayout* m_findLayout = nullptr;
    QList<QWidget*> m_banners;   // the banner bands of the pages that carry one
    bool m_shown = false;
};
