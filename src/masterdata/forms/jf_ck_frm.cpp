/*
 * Shows the points ledger, either for everyone or for the customer currently selected in the open
 * customer list. The constructor prepares the grid with an empty result, and showStep fills it at
 * each show that the program itself triggers. showStep is public because the points document calls
 * it again after booking. Search and show-all act on the grid's list, while the customer button
 * works through the customer list form.
 */
#include "jf_ck_frm.h"
#include "kh_jiben_frm.h"
#include "ui_jf_ck_frm.h"

#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/GridList.h"
#include "masterdata/Points.h"

#include <QKeyEvent>

Tjf_ck_frm::Tjf_ck_frm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::jf_ck_frm>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    captionLabel = ui->RzLabel1;
    searchEdit = ui->RzEdit1;
    searchButton = ui->RzBitBtn1;
    showAllButton = ui->RzBitBtn2;
    pointsButton = ui->RzBitBtn3;
    customerButton = ui->RzBitBtn4;
    grid = ui->DBGridEh1;
    grid->setEnterActivates(false);
    list = new GridList(grid, GridList::Rows::Sql, QStringLiteral("id"));
    list->setColumns(Points::historyColumns());
    grid->setFooterVisible(true);

    guarded([&] {
        // Empty until shown: the show step decides whose rows.
        const CrmListing none = Points::history();
        // Gives the grid its query without any rows. Appending the condition works as long as the
        // statement for everyone ends where a WHERE may follow.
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

Tjf_ck_frm::~Tjf_ck_frm() = default;

void Tjf_ck_frm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring a minimized window also sends a show event, but a spontaneous one; it must not
    // query again and discard what the user was looking at.
    if (!event->spontaneous())
        guarded([&] { showStep(); });
}

void Tjf_ck_frm::showStep()
{
    // The layout (or the columns fitted) once the first rows are in.
    struct Restore {
        // Its destructor runs on every way out of showStep, after the query has been set, so the
        // early returns need no restore call of their own. m_layoutDone limits this to the first
        // run; later refreshes leave the user's column changes alone.
        Tjf_ck_frm* f;
        ~Restore()
        {
            if (!f->m_layoutDone) {
                f->m_layoutDone = true;
                f->list->restoreLayout();
            }
        }
    } restore{this};
    // Null when the customer list isn't open; the ledger then covers everyone.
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
    // Does nothing while the customer list is closed, since the editing is done by that form for
    // its own current row.
    if (auto* customers = FormRegistry::findAs<Tkh_jiben_frm>(QStringLiteral("kh_jiben_frm")))
        customers->modifyCurrent();
}
