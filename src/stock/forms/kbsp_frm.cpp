/*
 * Builds the component list of a new bundle or shows that of a stored one. After construction,
 * startDefinition() or startView() must be called, since they set the bundle and the mode that the
 * other methods depend on. While defining, m_components is the working list: adding and deleting
 * change it and redraw the grid, and confirm() hands it to the service. A view fills the grid
 * straight from the stored rows and leaves m_components unused.
 */
#include "kbsp_frm.h"
#include "ui_kbsp_frm.h"

#include "BundleForms.h"
#include "kbspxglsj.h"

#include "core/AppError.h"
#include "core/NumberText.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/RowsModel.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tkbsp_frm::Tkbsp_frm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::kbsp_frm>())
{
    ui->setupUi(this);
    headerPanel = ui->RzPanel2;
    spbh = ui->spbh;
    spshuliang = ui->spshuliang;
    ck = ui->ck;
    grid = ui->DBGridEh1;
    lines = new GridList(grid, GridList::Rows::InMemory, QStringLiteral("spbianhao"));
    lines->setColumns(BundleGrid::columns());
    lines->ownPopupOnly();
    addAction = lines->addPopupAction(QStringLiteral("N1"), QStringLiteral("添加商品"), [this] { addComponents(); });
    deleteAction = lines->addPopupAction(QStringLiteral("N2"), QStringLiteral("删除商品"), [this] { deleteComponent(); });
    lines->addPopupAction(QStringLiteral("N3"), QStringLiteral("保存布局"), [this] { lines->saveLayout(); });
    statusPane = ui->RzStatusPane1;
    statusPane->installEventFilter(this);
    okButton = ui->RzBitBtn1;
    cancelButton = ui->RzBitBtn2;

    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ck->installEventFilter(this);
    lines->restoreLayout();
}

// Out of line because unique_ptr needs the complete Ui class to delete it.
Tkbsp_frm::~Tkbsp_frm() = default;

void Tkbsp_frm::startDefinition(const ProductService::BundleHandOver& bundle)
{
    m_view = false;
    m_bundle = bundle.productCode;
    // The count is kept as a number for define(); the edit only displays it and is never read
    // back.
    m_count = bundle.count;
    spbh->setText(bundle.productName);
    // A count of 2 is first written as "2.0000", and trimZeros() takes off the needless decimals.
    spshuliang->setText(NumberText::trimZeros(QString::number(bundle.count, 'f', 4)));
    // The hand-over may come without a warehouse; ck then stays as it is and addComponents() asks
    // for one.
    if (!bundle.warehouseCode.isEmpty())
        ck->setParty(bundle.warehouseCode, bundle.warehouseName);
    m_components.clear();
    showComponents();
    showRetailPrice();
}

void Tkbsp_frm::startView(const QString& bundleCode)
{
    m_view = true;
    m_bundle = bundleCode;
    headerPanel->hide();
    // Without the popup there is no way to the add and delete entries; both methods test m_view as
    // well.
    grid->setContextMenuPolicy(Qt::NoContextMenu);
    QList<QVariantMap> rows;
    for (const BundleService::Component& c : BundleService::components(bundleCode))
        rows << BundleGrid::row(bundleCode, c.product, c.units);
    lines->rows()->setRows(rows);
    showRetailPrice();
}

// Rebuilds all rows and numbers them afresh. With rows 0, 1 and 2, deleting 1 leaves two
// components that must become 0 and 1; an old index 2 would point past the end of the list.
void Tkbsp_frm::showComponents()
{
    QList<QVariantMap> rows;
    for (qsizetype i = 0; i < m_components.size(); ++i) {
        rows << BundleGrid::row(m_bundle, m_components[i].product, m_components[i].units);
        rows.last()[QStringLiteral("componentIndex")] = int(i);   // the row's component, in any sort order
    }
    lines->rows()->setRows(rows);
}

void Tkbsp_frm::showRetailPrice()
{
    // Read from the table at each call and not kept in a member, so that openRetailPrice() can
    // call this again to show a changed price.
    const QVariant lsjia = Sql::scalar(dm().db(), QStringLiteral("SELECT lsjia FROM sp WHERE bianhao = ?"), {m_bundle});
    statusPane->setText(NumberText::plainMoney(Money::fromVariant(lsjia)));
    statusPane->setToolTip(m_bundle);
}

void Tkbsp_frm::addComponents()
{
    if (m_view)
        return;
    // Text alone is not enough: ck must hold a chosen warehouse, as confirm() passes its code on.
    if (ck->text().trimmed().isEmpty() || !ck->hasParty()) {
        Prompt::show(QStringLiteral("请您先选择要选择的仓库"));
        return;
    }
    // The picker can read this through addingComponents() and so tell adding components from an
    // ordinary product choice.
    AddingComponents = 1;
    FormCatalog::open(ProductCallers::pickerForm());
    AddingComponents = 0;
}

void Tkbsp_frm::addComponent(const BundleService::NewComponent& component)
{
    // The list isn't searched for the product first, so adding it twice gives two rows;
    // componentIndex keeps them apart.
    m_components.append(component);
    showComponents();
}

void Tkbsp_frm::deleteComponent()
{
    const QVariant index = lines->currentValue(QStringLiteral("componentIndex"));
    // The index is checked for validity and range before removeAt(), which covers an empty grid
    // with no current row.
    if (m_view || !index.isValid() || index.toInt() < 0 || index.toInt() >= m_components.size())
        return;
    m_components.removeAt(index.toInt());
    showComponents();
}

bool Tkbsp_frm::confirm()
{
    try {
        // The mode decides what is written: a view only has the cost worked out again, a
        // definition stores the components with the count from the hand-over and the warehouse in
        // ck.
        if (m_view)
            BundleService::recomputeCost(m_bundle);
        else
            BundleService::define(m_bundle, m_components, m_count, ck->code());
    } catch (const DbError& e) {
        Prompt::current().warning(QStringLiteral("保存失败：") + e.message());
        return false;
    } catch (const AppError& e) {
        Prompt::show(e.message());   // a refusal in its own words
        return false;
    }
    // Reached only after the service call succeeded; the product lookups are refreshed before the
    // dialog closes, so they can reflect the change.
    dm().refreshLookups(TdmLookups::Lookup::Product);
    accept();
    return true;
}

void Tkbsp_frm::openRetailPrice()
{
    auto* f = qobject_cast<TForm1*>(FormCatalog::create(QStringLiteral("Form1")));
    // The cast gives null if the catalog yields no TForm1, and the price then stays untouched.
    if (!f)
        return;
    f->setBundle(m_bundle);
    ModalRunner::run(f);
    // Runs however the price dialog was closed; after a cancel it simply shows the stored price
    // again.
    showRetailPrice();
}

void Tkbsp_frm::setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name, const PartyExtra&)
{
    if (kind == PartyKind::Warehouse && edit == QLatin1String("ck"))
        ck->setParty(code, name);
}

QString Tkbsp_frm::partyCode(const QString& edit) const
{
    return edit == QLatin1String("ck") ? ck->code() : QString();
}

QString Tkbsp_frm::pickerEditText(const QString& edit) const
{
    return edit == QLatin1String("ck") ? ck->text() : QString();
}

bool Tkbsp_frm::eventFilter(QObject* watched, QEvent* event)
{
    // QLabel has no double-click signal, so the status pane is watched through the event filter.
    if (event->type() == QEvent::MouseButtonDblClick && watched == statusPane) {
        guarded([&] { openRetailPrice(); });
        return true;
    }
    // The picker opens only while defining; in a view the click is passed on like any other event.
    if (event->type() == QEvent::MouseButtonRelease && watched == ck && !m_view) {
        guarded([&] { FormCatalog::open(QStringLiteral("ck_jiben_frm")); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
