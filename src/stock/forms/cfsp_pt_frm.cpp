/*
 * Lets the user split units of one product into a detail product within a warehouse. The warehouse
 * arrives through setParty and the product through setPickedProduct, after which productChosen
 * either shows the recorded detail product or has a new one entered in the child dialog. Entered
 * texts stay in memory together with the product code they belong to, and reach the database only
 * when confirm hands a request to ProductSplit. A warehouse has to be chosen before a product, and
 * each change of either one refreshes the stock text.
 */
#include "cfsp_pt_frm.h"

#include "cfsp_tj_frm.h"

#include "core/AppError.h"
#include "core/FieldCaptions.h"
#include "core/NumberText.h"
#include "core/Prompt.h"
#include "core/RowsModel.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"
#include "core/TypedNumber.h"
#include "framework/DataGrid.h"
#include "framework/DecimalValidator.h"
#include "framework/FormCatalog.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "stock/ProductSplit.h"
#include "stock/StockLedger.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Column names of the detail grid in display order, which are also the keys of the row maps. A key
// outside this list, such as spfl from the child dialog, is held in the row without being shown.
const char* const kColumns[] = {"bianhao", "zbianhao", "mingcheng", "pinyin", "danwei", "xinghao", "guige", "miaoshu",
                                "jinjia", "lsjia", "pfjia", "leixing", "jifen", "tiaoxingma", "avgPrice", "xianxian",
                                "shangxian", "ygtc", "scchangjia", "candi", "sfjkc", "yanse", "sfkb", "mc"};

QString stockText(double q) { return NumberText::trimZeros(QString::number(q, 'f', 4)); }
}

Tcfsp_pt_frm::Tcfsp_pt_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("cfsp_pt_frm"));
    setWindowTitle(QStringLiteral("拆分普通商品"));
    auto* box = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("-----拆分-----"), this);
    title->setObjectName(QStringLiteral("RzLabel19"));
    title->setAlignment(Qt::AlignCenter);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    title->setFont(big);
    box->addWidget(title);

    auto* header = new QGridLayout;
    auto button = [this](const char* name) {
        auto* b = new QPushButton(QStringLiteral("…"), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMaximumWidth(28);
        return b;
    };
    ck = new PartyEdit(this);
    ck->setObjectName(QStringLiteral("ck"));
    ck->setReadOnly(true);
    ckButton = button("SpeedButton2");
    spbh = new PartyEdit(this);
    spbh->setObjectName(QStringLiteral("spbh"));
    spbh->setReadOnly(true);
    spbhButton = button("SpeedButton1");
    spshuliang = new QLineEdit(QStringLiteral("1"), this);
    spshuliang->setObjectName(QStringLiteral("spshuliang"));
    // Only this count is built with the signed option, because a negative number of products means
    // recombining; the number of details per unit has no such meaning.
    spshuliang->setValidator(new DecimalValidator(spshuliang, 4, 12, DecimalValidator::Sign::Signed));
    mxsl = new QLineEdit(this);
    mxsl->setObjectName(QStringLiteral("mxsl"));
    mxsl->setValidator(new DecimalValidator(mxsl, 4));
    header->addWidget(new QLabel(QStringLiteral("仓库："), this), 0, 0);
    header->addWidget(ck, 0, 1);
    header->addWidget(ckButton, 0, 2);
    header->addWidget(new QLabel(QStringLiteral("拆分商品："), this), 0, 3);
    header->addWidget(spbh, 0, 4);
    header->addWidget(spbhButton, 0, 5);
    header->addWidget(new QLabel(QStringLiteral("拆分商品数量："), this), 1, 0);
    header->addWidget(spshuliang, 1, 1);
    header->addWidget(new QLabel(QStringLiteral("明细数量：1X"), this), 1, 3);
    header->addWidget(mxsl, 1, 4);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(4, 1);
    box->addLayout(header);

    auto* group = new QGroupBox(QStringLiteral("货品明细"), this);
    auto* groupBox = new QVBoxLayout(group);
    grid = new DataGrid(group);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    // The rows are held in memory because a newly entered detail product has no stored record that
    // the grid could read until the split is posted.
    lines = new GridList(grid, GridList::Rows::InMemory, QStringLiteral("bianhao"));
    GridColumns columns;
    for (const char* c : kColumns) {
        const QString column = QString::fromLatin1(c);
        columns << GridColumn(column, FieldCaptions::caption(QStringLiteral("sp"), column, column));
    }
    lines->setColumns(columns);
    lines->ownPopupOnly();
    lines->addPopupAction(QStringLiteral("N1"), QStringLiteral("删除"), [this] { deleteDetail(); });
    lines->addPopupAction(QStringLiteral("N2"), QStringLiteral("保存布局"), [this] { lines->saveLayout(); });
    groupBox->addWidget(grid);
    box->addWidget(group, 1);

    auto* bottom = new QHBoxLayout;
    statusPane = new QLabel(this);
    statusPane->setObjectName(QStringLiteral("RzStatusPane1"));
    bottom->addWidget(statusPane, 1);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName(QStringLiteral("RzBitBtn1"));
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("RzBitBtn2"));
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);
    box->addLayout(bottom);
    resize(820, 420);

    // Both edits are read-only, so a click on them is free to open the picker, just as the button
    // beside them does.
    ck->installEventFilter(this);
    spbh->installEventFilter(this);
    connect(ckButton, &QPushButton::clicked, this, [this] { guarded([&] { chooseWarehouse(); }); });
    connect(spbhButton, &QPushButton::clicked, this, [this] { guarded([&] { chooseProduct(); }); });
    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    lines->restoreLayout();
}

// The chosen warehouse comes back through setParty, which also refreshes the stock text, so
// nothing is left to do here after the call.
void Tcfsp_pt_frm::chooseWarehouse() { FormCatalog::open(QStringLiteral("ck_jiben_frm")); }

void Tcfsp_pt_frm::chooseProduct()
{
    if (ck->text().trimmed().isEmpty()) {
        Prompt::show(QStringLiteral("仓库不能为空"));
        return;
    }
    // Remembered to tell a new choice from a cancelled or repeated one. If P1 was set and the
    // picker closes with P1, nothing runs and an entered detail product survives; if it closes
    // with P2, productChosen starts over.
    const QString before = spbh->code();
    FormCatalog::open(ProductCallers::pickerForm());
    // What follows the choice runs once the picker has closed.
    if (spbh->hasParty() && spbh->code() != before)
        productChosen();
}

// Settles which detail product belongs to the product in spbh. A recorded pair takes precedence
// and fixes the count per unit; without one the texts entered earlier for this product are kept,
// or the dialog asks for them.
void Tcfsp_pt_frm::productChosen()
{
    const QString product = spbh->code();
    m_storedDetail.clear();
    // Entered texts are valid for one product only. The comparison ignores case, so p01 and P01
    // share them, while any other code drops them along with the grid row.
    if (m_newDetailFor.compare(product, Qt::CaseInsensitive) != 0) {
        m_newDetail.reset();
        m_newDetailFor.clear();
        lines->rows()->clear();
    }
    if (const auto pair = ProductSplit::recordedPair(product)) {
        m_storedDetail = pair->detail;
        m_newDetail.reset();
        const QVariantMap row = ProductService::load(pair->detail);
        // A detail product that cannot be loaded gives an empty map, which is turned into no rows
        // instead of one blank row.
        lines->rows()->setRows(row.isEmpty() ? QList<QVariantMap>{} : QList<QVariantMap>{row});
        mxsl->setText(stockText(pair->perUnit));
        mxsl->setReadOnly(true);
    } else {
        mxsl->setReadOnly(false);
        // A count that does not parse is taken as 1, which leaves the prices undivided. If the
        // dialog is cancelled, m_newDetail stays empty and the request built by confirm carries no
        // new detail.
        if (!m_newDetail)
            openDetailDialog(TypedNumber::parseQuantity(mxsl->text()).value_or(1));
    }
    showStock(false);
}

void Tcfsp_pt_frm::openDetailDialog(double perUnit)
{
    auto* f = qobject_cast<Tcfsp_tj_frm*>(FormCatalog::create(QStringLiteral("cfsp_tj_frm")));
    if (!f)
        return;
    // Must be set before fillFrom, which passes the divisor on when it fetches the texts. With 10
    // details per unit, a price of 50 is offered as 5; zero or a negative count is replaced by 1.
    f->DetailsPerUnit = perUnit > 0 ? perUnit : 1;
    f->fillFrom(spbh->code());
    // The callback is stored in the dialog, so it holds a guarded pointer and does nothing if this
    // form has been destroyed in the meantime.
    f->onConfirmed = [self = QPointer<Tcfsp_pt_frm>(this)](const ProductService::Texts& texts) {
        if (self)
            self->setNewDetail(texts);
    };
    ModalRunner::run(f);
}

void Tcfsp_pt_frm::setNewDetail(const ProductService::Texts& texts)
{
    m_newDetail = texts;
    // Kept beside the texts so that productChosen and confirm can tell whether they still belong
    // to the product in spbh.
    m_newDetailFor = spbh->code();
    QVariantMap row;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        row[it.key()] = it.value();
    lines->rows()->setRows({row});
}

void Tcfsp_pt_frm::deleteDetail()
{
    if (lines->isEmpty() || !spbh->hasParty())
        return;
    // A recorded detail product is already stored, so only texts that were just entered can be
    // dropped and typed again.
    if (!m_storedDetail.isEmpty()) {
        Prompt::show(QStringLiteral("商品已经存储，不能删除"));
        return;
    }
    m_newDetail.reset();
    lines->rows()->clear();
    // Entered again with the prices divided as the first time.
    openDetailDialog(TypedNumber::parseQuantity(mxsl->text()).value_or(1));
}

// Without a stock row the pane stays blank, which differs from a stock of 0. For warehouse A,
// product B and 3 units it reads "A有3B" after choosing the warehouse and "A仓库中有3件B" after choosing
// the product.
void Tcfsp_pt_frm::showStock(bool warehouseChosen)
{
    statusPane->clear();
    if (!ck->hasParty() || !spbh->hasParty())
        return;
    if (const auto q = StockLedger::stockRow(spbh->code(), ck->code()))
        statusPane->setText(warehouseChosen ? ck->text() + QStringLiteral("有") + stockText(*q) + spbh->text()
                                            : ck->text() + QStringLiteral("仓库中有") + stockText(*q) + QStringLiteral("件") + spbh->text());
}

// The numbers go into the request as typed, so their checking is left to ProductSplit::refusal,
// which runs before anything is posted.
bool Tcfsp_pt_frm::confirm()
{
    ProductSplit::Request r;
    r.warehouse = ck->code();
    r.product = spbh->code();
    r.countText = spshuliang->text();
    r.perUnitText = mxsl->text();
    r.detail = m_storedDetail;
    // Texts entered for another product are left out of the request, so they cannot be stored as
    // the detail of this one.
    if (m_newDetail && m_newDetailFor.compare(r.product, Qt::CaseInsensitive) == 0)
        r.newDetail = m_newDetail;
    if (const QString why = ProductSplit::refusal(r); !why.isEmpty()) {
        Prompt::show(why);
        return false;
    }
    try {
        ProductSplit::post(r);
    } catch (const AppError& e) {
        // An AppError leaves the form open with its entries, so the user can try again; any other
        // exception passes on to the caller.
        Prompt::current().warning(QStringLiteral("拆分失败：") + e.message());
        return false;
    }
    Prompt::show(QStringLiteral("拆分成功"));
    accept();
    return true;
}

void Tcfsp_pt_frm::setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name, const PartyExtra&)
{
    if (kind != PartyKind::Warehouse || edit != QLatin1String("ck"))
        return;
    ck->setParty(code, name);
    showStock(true);
}

QString Tcfsp_pt_frm::partyCode(const QString& edit) const
{
    if (edit == QLatin1String("ck"))
        return ck->code();
    if (edit == QLatin1String("spbh"))
        return spbh->code();
    return {};
}

QString Tcfsp_pt_frm::pickerEditText(const QString& edit) const
{
    if (edit == QLatin1String("mxsl"))
        return mxsl->text();
    if (edit == QLatin1String("ck"))
        return ck->text();
    return {};
}

// Fills only the edit. The follow-up waits in chooseProduct until the picker has closed, so the
// detail dialog does not open on top of the picker. An empty code clears the choice.
void Tcfsp_pt_frm::setPickedProduct(const QString& edit, const QString& code, const QString& name)
{
    if (edit != QLatin1String("spbh"))
        return;
    if (code.isEmpty()) {
        spbh->clearParty();
        return;
    }
    spbh->setParty(code, name);
}

// Acts on the release of any mouse button and returns true, so the edit itself does not get that
// release; all other events take the normal path.
bool Tcfsp_pt_frm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == spbh) {
            guarded([&] { chooseProduct(); });
            return true;
        }
        if (watched == ck) {
            guarded([&] { chooseWarehouse(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
