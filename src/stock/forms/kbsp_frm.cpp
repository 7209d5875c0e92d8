#include "kbsp_frm.h"

#include "BundleForms.h"
#include "kbspxglsj.h"

#include "core/AppError.h"
#include "core/NumberText.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/RowsModel.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormCatalog.h"
#include "core/forms/GridList.h"
#include "core/forms/ModalRunner.h"
#include "core/forms/PartyEdit.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tkbsp_frm::Tkbsp_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("kbsp_frm"));
    setWindowTitle(QStringLiteral("捆绑商品"));
    auto* box = new QVBoxLayout(this);
    headerPanel = new QFrame(this);
    headerPanel->setObjectName(QStringLiteral("RzPanel2"));
    auto* header = new QHBoxLayout(headerPanel);
    header->setContentsMargins(0, 0, 0, 0);
    spbh = new QLineEdit(headerPanel);
    spbh->setObjectName(QStringLiteral("spbh"));
    spbh->setReadOnly(true);
    spshuliang = new QLineEdit(QStringLiteral("1"), headerPanel);
    spshuliang->setObjectName(QStringLiteral("spshuliang"));
    spshuliang->setReadOnly(true);
    spshuliang->setMaximumWidth(80);
    ck = new PartyEdit(headerPanel);
    ck->setObjectName(QStringLiteral("ck"));
    ck->setReadOnly(true);
    header->addWidget(new QLabel(QStringLiteral("捆绑成的商品："), headerPanel));
    header->addWidget(spbh, 2);
    header->addWidget(new QLabel(QStringLiteral("商品总数量："), headerPanel));
    header->addWidget(spshuliang);
    header->addWidget(new QLabel(QStringLiteral("明细仓库："), headerPanel));
    header->addWidget(ck, 1);
    box->addWidget(headerPanel);

    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    lines = new GridList(grid, GridList::Rows::InMemory, QStringLiteral("spbianhao"));
    lines->setColumns(BundleGrid::columns());
    lines->ownPopupOnly();
    addAction = lines->addPopupAction(QStringLiteral("N1"), QStringLiteral("添加商品"), [this] { addComponents(); });
    deleteAction = lines->addPopupAction(QStringLiteral("N2"), QStringLiteral("删除商品"), [this] { deleteComponent(); });
    lines->addPopupAction(QStringLiteral("N3"), QStringLiteral("保存布局"), [this] { lines->saveLayout(); });
    box->addWidget(grid, 1);

    auto* bottom = new QHBoxLayout;
    statusPane = new QLabel(this);
    statusPane->setObjectName(QStringLiteral("RzStatusPane1"));
    statusPane->setFrameShape(QFrame::StyledPanel);
    statusPane->setMinimumWidth(160);
    statusPane->installEventFilter(this);
    bottom->addWidget(statusPane);
    bottom->addStretch(1);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName(QStringLiteral("RzBitBtn1"));
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("RzBitBtn2"));
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);
    box->addLayout(bottom);
    resize(760, 420);

    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ck->installEventFilter(this);
    lines->restoreLayout();
}

void Tkbsp_frm::startDefinition(const ProductService::BundleHandOver& bundle)
{
    m_view = false;
    m_bundle = bundle.productCode;
    m_count = bundle.count;
    spbh->setText(bundle.productName);
    spshuliang->setText(NumberText::trimZeros(QString::number(bundle.count, 'f', 4)));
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
    grid->setContextMenuPolicy(Qt::NoContextMenu);
    QList<QVariantMap> rows;
    for (const BundleService::Component& c : BundleService::components(bundleCode))
        rows << BundleGrid::row(bundleCode, c.product, c.units);
    lines->rows()->setRows(rows);
    showRetailPrice();
}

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
    const QVariant lsjia = Sql::scalar(dm().db(), QStringLiteral("SELECT lsjia FROM sp WHERE bianhao = ?"), {m_bundle});
    statusPane->setText(NumberText::plainMoney(Money::fromVariant(lsjia)));
    statusPane->setToolTip(m_bundle);
}

void Tkbsp_frm::addComponents()
{
    if (m_view)
        return;
    if (ck->text().trimmed().isEmpty() || !ck->hasParty()) {
        Prompt::show(QStringLiteral("请您先选择要选择的仓库"));
        return;
    }
    AddingComponents = 1;
    FormCatalog::open(ProductCallers::pickerForm());
    AddingComponents = 0;
}

void Tkbsp_frm::addComponent(const BundleService::NewComponent& component)
{
    m_components.append(component);
    showComponents();
}

void Tkbsp_frm::deleteComponent()
{
    const QVariant index = lines->currentValue(QStringLiteral("componentIndex"));
    if (m_view || !index.isValid() || index.toInt() < 0 || index.toInt() >= m_components.size())
        return;
    m_components.removeAt(index.toInt());
    showComponents();
}

bool Tkbsp_frm::confirm()
{
    try {
        if (m_view)
            BundleService::recomputeCost(m_bundle);
        else
            BundleService::define(m_bundle, m_components, m_count, ck->code());
    } catch (const AppError& e) {
        Prompt::current().warning(QStringLiteral("保存失败：") + e.message());
        return false;
    }
    dm().refreshLookups(TdmLookups::Lookup::Product);
    accept();
    return true;
}

void Tkbsp_frm::openRetailPrice()
{
    auto* f = qobject_cast<TForm1*>(FormCatalog::create(QStringLiteral("Form1")));
    if (!f)
        return;
    f->setBundle(m_bundle);
    ModalRunner::run(f);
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
    if (event->type() == QEvent::MouseButtonDblClick && watched == statusPane) {
        guarded([&] { openRetailPrice(); });
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == ck && !m_view) {
        guarded([&] { FormCatalog::open(QStringLiteral("ck_jiben_frm")); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
