/*
 * Puts a register of outside goods in front of the shared repair window as its first page. The
 * buttons and the grid's activation lead to small actions that query the register, open the good's
 * dialog or delete the current good. The dialog reports back through its saved callback to
 * goodSaved(), which reloads the register on that good. Column headings come from the same caption
 * settings as the dialog's labels.
 */
#include "wlspwx_frm.h"
#include "ui_wlspwx_frm.h"

#include "wlsp_frm.h"

#include "core/AppError.h"
#include "core/FieldCaptions.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "framework/WriteFailure.h"
#include "framework/DataGrid.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "framework/zd_caozuo_frm.h"
#include "repairs/OutsideGoods.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>

Twlspwx_frm::Twlspwx_frm(QWidget* parent)
    : TRepairWindow(Repairs::RepairKind::Professional, parent), registerUi(std::make_unique<Ui::wlspwx_frm>())
{
    // the register of outside goods: this window's own first page
    auto* page = new QWidget(pages);
    registerUi->setupUi(page);
    registerFrom = registerUi->DateTimePicker1;
    // The range of one month back to today serves only searchGoods(); the page itself opens with
    // all goods.
    registerFrom->setDate(QDate::currentDate().addMonths(-1));
    registerTo = registerUi->DateTimePicker2;
    registerTo->setDate(QDate::currentDate());
    // Each button's action goes through guarded(), as the direct calls in this constructor do. The
    // member pointer is captured by value because wire's parameters are gone by the time a click
    // arrives.
    const auto wire = [this](QPushButton* b, void (Twlspwx_frm::*action)()) {
        connect(b, &QPushButton::clicked, this, [this, action] { guarded([&] { (this->*action)(); }); });
    };
    wire(registerUi->RzBitBtn1, &Twlspwx_frm::searchGoods);
    wire(registerUi->RzBitBtn2, &Twlspwx_frm::showAllGoods);
    wire(registerUi->RzBitBtn3, &Twlspwx_frm::addGood);
    wire(registerUi->RzBitBtn4, &Twlspwx_frm::modifyGood);
    wire(registerUi->RzBitBtn5, &Twlspwx_frm::removeGood);
    registerGrid = registerUi->DBGridEh1;
    registerGrid->setLayoutSection(objectName() + registerGrid->objectName());
    goods = new GridList(registerGrid, GridList::Rows::Sql);
    // The columns are set before showAllGoods() runs its first query at the end of the
    // constructor.
    retitleColumns();
    // a register of goods: no total row under it
    registerGrid->setFooterVisible(false);
    goods->ownPopupOnly();
    goods->addPopupAction(QStringLiteral("N1"), QStringLiteral("保存布局"), [this] { goods->saveLayout(); });
    goods->addPopupAction(QStringLiteral("N2"), QStringLiteral("修改字段"), [this] {
        ModalRunner::run(Twlsp_frm::newCaptionDialog());
    });
    connect(registerGrid, &DataGrid::activated, this, [this](int) { guarded([&] { modifyGood(); }); });
    insertFirstPage(page, QStringLiteral("外来商品"));
    guarded([&] { showAllGoods(); });
}

Twlspwx_frm::~Twlspwx_frm() = default;

// Sets the whole column list again with the captions now in use. It is invokable by name through
// Qt's meta-object system, where a renamed method would fail at run time and not when compiling.
void Twlspwx_frm::retitleColumns()
{
    using F = GridColumn::Format;
    const QString s = QStringLiteral("wxsp");
    // The keys and built-in captions repeat the field table of the good's dialog; changing one
    // side alone makes the grid and the dialog differ. The customer column reads czkh from the
    // query but takes the caption stored under sxlxr.
    auto title = [&](const char* key, const char* builtIn) {
        return FieldCaptions::caption(s, QString::fromLatin1(key), QString::fromUtf8(builtIn));
    };
    goods->setColumns({
        GridColumn("bianhao", "编号", 100),
        GridColumn("spch", title("spch", "串号"), 120),
        GridColumn("zbianhao", title("zbianhao", "自编号"), 80),
        GridColumn("mingcheng", title("mingcheng", "外来商品"), 110),
        GridColumn("pinyin", title("pinyin", "拼音"), 60),
        GridColumn("bxsj", title("bxsj", "保修时间"), 60, F::Number),
        GridColumn("djrq", title("djrq", "登记日期"), 90, F::Date),
        GridColumn("guige", title("guige", "规格"), 80),
        GridColumn("xinghao", title("xinghao", "型号"), 80),
        GridColumn("danwei", title("danwei", "单位"), 50),
        GridColumn("yanse", title("yanse", "颜色"), 60),
        GridColumn("czkh", title("sxlxr", "送修联系人"), 80),
        GridColumn("bz", title("bz", "备注"), 120),
    });
}

void Twlspwx_frm::searchGoods()
{
    const DocumentQuery::Select s = OutsideGoods::list(DateUtil::dayRange(registerFrom->date(), registerTo->date()));
    goods->setQuery(s.sql, s.binds);
}

void Twlspwx_frm::showAllGoods()
{
    const DocumentQuery::Select s = OutsideGoods::list();
    goods->setQuery(s.sql, s.binds);
}

QString Twlspwx_frm::currentGood() const
{
    // The emptiness check comes first, and the empty code it gives is what modifyGood() and
    // removeGood() test. Activating an empty grid therefore opens nothing.
    return goods->isEmpty() ? QString() : goods->currentValue(QStringLiteral("bianhao")).toString();
}

void Twlspwx_frm::addGood() { openGood(0, {}); }

void Twlspwx_frm::modifyGood()
{
    if (!currentGood().isEmpty())
        openGood(1, currentGood());
}

void Twlspwx_frm::openGood(int editMode, const QString& code)
{
    auto* dialog = new Twlsp_frm(editMode, code);
    // Must be set before the dialog runs, since the callback is called from within its confirm().
    dialog->saved = [this](const QString& saved) { goodSaved(saved); };
    ModalRunner::run(dialog);
}

void Twlspwx_frm::removeGood()
{
    if (currentGood().isEmpty())
        return;
    try {
        OutsideGoods::remove(currentGood());
    } catch (const AppError& e) {
        Prompt::show(WriteFailure::text(e, QStringLiteral("删除失败：")));
    }
    // Reloads after a failed deletion as well, so the register shows what is really stored.
    goods->reload();
}

void Twlspwx_frm::goodSaved(const QString& code)
{
    goods->reloadAt(code);
    // The pending repairs of the base window are loaded again too, after an added good as well as
    // a modified one.
    loadPending();
}
