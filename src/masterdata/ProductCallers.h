#pragma once
#include "ProductQueries.h"

#include "core/FormDeclarations.h"
#include "core/GridColumn.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What the product picker (sp_jiben_frm1) needs of a caller, without widgets. A document form
// that opens the picker implements this and declares its rows (ProductPick below) where it is
// registered; the picker never touches the caller's controls.
class ProductPickerCaller {
public:
    virtual ~ProductPickerCaller() = default;

    // The caller's lines (0 for callers without a lines dataset).
    virtual int lineCount() const { return 0; }
    // Whether a line of the product is among the caller's lines.
    virtual bool hasLineOf(const QString& productCode, Qt::CaseSensitivity cs) const
    {
        Q_UNUSED(productCode);
        Q_UNUSED(cs);
        return false;
    }
    // Removes line `row` (0-based) exactly as the caller's own line delete does, undoing the
    // serial marks its line dialog made; without the picker's guard.
    virtual void removeLine(int row) { Q_UNUSED(row); }
    // A party edit the picker reads (ck, ck0, ghshang, mxsl ...): its code (hint) and text.
    virtual QString pickerEditCode(const QString& edit) const
    {
        Q_UNUSED(edit);
        return {};
    }
    virtual QString pickerEditText(const QString& edit) const
    {
        Q_UNUSED(edit);
        return {};
    }
    // The bundle definition form's AddingComponents (1 while components are being added).
    virtual int addingComponents() const { return 0; }
    // Writes the chosen product into a product edit (spbh): text = name, code kept; an empty
    // code empties the edit.
    virtual void setPickedProduct(const QString& edit, const QString& code, const QString& name)
    {
        Q_UNUSED(edit);
        Q_UNUSED(code);
        Q_UNUSED(name);
    }
};

// The picker's view of the open forms: their names and, for those implementing the interface,
// the caller. Pure functions below take it, so tests give test-only callers.
struct PickerCallers {
    QSet<QString> open;
    std::function<ProductPickerCaller*(const QString& form)> find;   // nullptr when not implementing

    ProductPickerCaller* caller(const QString& form) const;   // nullptr unless open and implementing
    static PickerCallers fromRegistry();
};

namespace ProductCallers {

inline QString pickerForm() { return QStringLiteral("sp_jiben_frm1"); }
// The right that shows the purchase price column ("显示进价").
inline QString priceRight() { return QStringLiteral("xs_xs_frm_price"); }

// The rows below are declared by each caller where it is registered (ProductPick, through the
// form catalogue) and built into the tables the picker tests. A row's place is its turn in its
// order: 1 is tested first, and the places of one order run 1, 2, 3 ... without a gap or a
// repeat (the wiring test holds them so). `form` is filled from the registration. Every member
// has an initializer, so that a declaration names only what it sets (ChooseRow{.place = 2, ...}).

// --- set-up: the lower grid over the caller's lines ---
struct LineColumn {
    QString field{};
    QString title{};          // fixed title, or the default of the caption below
    QString captionSection{}; // title read from this settings section / key when set
    QString captionKey{};
    GridColumn::Footer footer = GridColumn::Footer::None;
    QString footerText{};
};
// Column makers for the declarations: a fixed title; a title read from the captions; a first
// column with the footer "合计："; the first eight columns of document lines; the loans' five;
// the serial column.
LineColumn fixedColumn(const char* field, const char* title, GridColumn::Footer footer = GridColumn::Footer::None);
LineColumn captionColumn(const char* field, const char* section, const char* key, const char* defaultTitle);
LineColumn totalColumn(LineColumn c);
QList<LineColumn> documentColumns(const char* priceField = "danjia");
QList<LineColumn> loanColumns();
LineColumn serialColumn();

struct LinesCaller {
    int place = 0;            // order of the set-up (the last open wins) and of the take-back
    QList<LineColumn> columns{};
    QString layoutSection{};  // grid layout section in code/sys.ini
    QString form{};
};
// The callers with a lines dataset, in the order they are tested (each independently).
const QList<LinesCaller>& setUpTable();
// The last open caller of the table (so with several open the last one wins), or nothing.
const LinesCaller* setUp(const QSet<QString>& open);
// The lower grid's columns with their titles read now.
GridColumns lowerGridColumns(const LinesCaller& caller);
// Callers that get no lower grid and no take-back (the grid and "确定"/"取消" are hidden).
const QStringList& noLowerGridCallers();
bool hidesLowerGrid(const QSet<QString>& open);
// The lower grid itself is hidden again each time the picker shows (the bundle definition).
bool hidesGridOnShow(const QSet<QString>& open);
// The product list's 添加 and 删除 are shown for the purchase caller.
bool showsAddDelete(const QSet<QString>& open);

// --- product set ---
enum class SetRule {
    StockedNotBundleKind,   // a stock row in W, stock-tracked value not "捆绑商品" (bundle components)
    NotBundle,              // every product that is no bundle
    BundleOnly,
    ServiceOrInStock,       // service goods, or positive stock in W
    RepairPart,             // as ServiceOrInStock, without bundles and goods kept by serial
    StockRow,               // a stock row in W (any quantity)
    UnsplitInStock,         // no bundle, no detail product of a split, positive stock in W
    OnLoan                  // on loan to customer C
};
struct SetRow {
    int place = 0;                       // tested in turn, the last match wins
    SetRule rule = SetRule::StockRow;
    QString edit{};                      // edit holding W or C
    bool needsAddingComponents = false;
    QString form{};
};
const QList<SetRow>& productSetTable();
ProductSet setFor(SetRule rule, const QString& code);
// The product set for the open callers: each row tested in turn, the last match wins; without a
// match every product.
ProductSet productSet(const PickerCallers& callers);

// --- choosing ---
enum class ChooseGroup {
    Head,   // the first open caller acts alone
    Tail,   // without a hit of the head: every open caller in turn
    Last    // after the tail: the first open caller
};
struct ChooseRow {
    ChooseGroup group = ChooseGroup::Head;
    int place = 0;                   // order within the group
    bool needsAddingComponents = false;
    bool refuseBundle = false;       // "不能选择是捆绑商品的类型"
    QString serviceRefusal{};        // refuses a service product (sfjkc "否") with this text
    bool refuseRepeat = false;       // "已经添加过商品不能继续添加，请修改数量。"
    QString stockEdit{};             // the stock row test on this warehouse edit
    bool loanTest = false;           // the loan test on ghshang
    bool splitChecks = false;        // the checks of the ordinary split
    QString dialog{};                // line dialog opened by name
    QString productEdit{};           // or: the product is written here and the picker closes
    QString form{};
};
const QList<ChooseRow>& chooseTable();   // by group, then place
// First hit of the head; without a hit the tail in turn and then the first open of the last
// group. Pure over the open forms.
QList<ChooseRow> chooseSequence(const PickerCallers& callers);

// What choosing does beyond messages and questions (they go through Prompt).
struct ChooseEffects {
    std::function<void(const QString& dialogForm)> openDialog;
    std::function<void()> closePicker;
};
enum class Chosen {
    Nothing,     // no caller acted
    Acted,       // a dialog opened or a product was written
    Stopped,     // a refusal or a No ended it
    Missing      // the product no longer exists (the list should be read again)
};
// The double-click on a product: runs the sequence against the product as stored now.
Chosen choose(const PickerCallers& callers, const QString& productCode, const ChooseEffects& effects);

// --- take-back and the callers' line delete ---
const QStringList& takeBackCallers();
// "取消": every open caller of the take-back table loses the lines after priorLineCount, which
// then becomes that caller's line count before the removal. True when the picker closes.
bool takeBack(const PickerCallers& callers, int& priorLineCount);
// A caller's line delete while the picker is open: lines 0 .. priorLineCount-1 are the earlier
// ones and are refused.
QString lineDeleteRefusal(bool pickerOpen, int row, int priorLineCount);

// Rows of the product grid drawn as already on the sales document (exact codes).
bool drawnAsOnDocument(const PickerCallers& callers, const QString& productCode);

// --- what a caller declares ---
struct ProductPick {
    std::optional<LinesCaller> lines{}; // a lines dataset: lower grid and take-back
    bool hidesLowerGrid = false;        // no lower grid, no take-back
    bool showsAddDelete = false;        // the product list's 添加 and 删除
    bool drawsOwnLines = false;         // the picker's rows of products on its lines are drawn so
    bool hidesGridOnShow = false;       // the lower grid hidden again as the picker shows
    std::optional<SetRow> set{};
    std::optional<ChooseRow> choose{};
};
// Forms that declare drawsOwnLines.
const QStringList& linesDrawnFor();

}
