#include "jf_ck_frm.h"
#include "kh_jiben_frm.h"

#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormCatalog.h"
#include "core/forms/GridList.h"
#include "masterdata/Points.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tjf_ck_frm::Tjf_ck_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("jf_ck_frm"));
    setWindowTitle(QStringLiteral("积分查看"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    captionLabel = new QLabel(QStringLiteral("全部"), this);
    captionLabel->setObjectName(QStringLiteral("RzLabel1"));
    captionLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    bar->addWidget(captionLabel);
    bar->addStretch();
    searchEdit = new QLineEdit(this);
    searchEdit->setObjectName(QStringLiteral("RzEdit1"));
    searchEdit->setMaximumWidth(200);
    const auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    searchButton = button("RzBitBtn1", QStringLiteral("查找"));
    showAllButton = button("RzBitBtn2", QStringLiteral("全部"));
    pointsButton = button("RzBitBtn3", QStringLiteral("增减积分"));
    customerButton = button("RzBitBtn4", QStringLiteral("客户信息"));
    bar->addWidget(searchEdit);
    for (QPushButton* b : {searchButton, showAllButton, pointsButton, customerButton})
        bar->addWidget(b);
    v->addLayout(bar);

    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setEnterActivates(false);
    v->addWidget(grid);
    list = new GridList(grid, GridList::Rows::Sql, QStringLiteral("id"));
    list->setColumns(Points::historyColumns());
    grid->setFooterVisible(true);
    resize(820, 520);

    guarded([&] {
        // Empty until shown: the show step decides whose rows.
        const CrmListing none = Points::history();
        list->setQuery(none.sql + QStringLiteral(" WHERE 0 = 1"), none.binds, none.keyColumn);
    });
    pointsButton->setEnabled(FormCatalog::isInstalled() && FormCatalog::has(QStringLiteral("jf_xs_frm")));

    searchEdit->installEventFilter(this);
    connect(searchEdit, &QLineEdit::returnPressed, this, [this] { guarded([&] { search(); }); });
    connect(searchButton, &QPushButton::clicked, this, [this] { guarded([&] { search(); }); });
    connect(showAllButton, &QPushButton::clicked, this, [this] { guarded([&] { list->showAll(); }); });
    connect(pointsButton, &QPushButton::clicked, this, [this] { guarded([&] { openDocument(); }); });
    connect(customerButton, &QPushButton::clicked, this, [this] { guarded([&] { customerInfo(); }); });
}

void Tjf_ck_frm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded([&] { showStep(); });
}

void Tjf_ck_frm::showStep()
{
    // The layout (or the columns fitted) once the first rows are in.
    struct Restore {
        Tjf_ck_frm* f;
        ~Restore()
        {
            if (!f->m_layoutDone) {
                f->m_layoutDone = true;
                f->list->restoreLayout();
            }
        }
    } restore{this};
    auto* customers = FormRegistry::findAs<Tkh_jiben_frm>(QStringLiteral("kh_jiben_frm"));
    if (!customers) {
        const CrmListing all = Points::history();
        list->setQuery(all.sql, all.binds, all.keyColumn);
        captionLabel->setText(QStringLiteral("全部"));
        return;
    }
    const QString code = customers->currentCode();
    if (code.isEmpty())
        return;   // an empty list leaves what is shown
    const CrmListing mine = Points::history(code);
    list->setQuery(mine.sql, mine.binds, mine.keyColumn);
    const std::optional<QVariantMap> customer = Points::customerByCode(code);
    captionLabel->setText(customer ? Points::historyCaption(*customer) : QStringLiteral("全部"));
}

void Tjf_ck_frm::search()
{
    list->search(searchEdit->text());
}

void Tjf_ck_frm::openDocument()
{
    // A saved document refreshes this view itself.
    FormCatalog::open(QStringLiteral("jf_xs_frm"));
}

void Tjf_ck_frm::customerInfo()
{
    if (auto* customers = FormRegistry::findAs<Tkh_jiben_frm>(QStringLiteral("kh_jiben_frm")))
        customers->modifyCurrent();
}
