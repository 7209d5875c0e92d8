/*
 * Lets the user choose a category from a tree and reports it through the chosen signal. The tree
 * is filled at the first show; the button and a double-click share one handler, which asks
 * Category whether the node may be picked. pick wraps it all into one call with an optional
 * result.
 */
#include "h_sp_fenlei.h"
#include "ui_h_sp_fenlei.h"

#include "CataTree.h"

#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "framework/ModalRunner.h"
#include "masterdata/Category.h"

#include <QShowEvent>

Th_sp_fenlei::Th_sp_fenlei(QWidget* parent) : QDialog(parent), ui(new Ui::h_sp_fenlei)
{
    ui->setupUi(this);
    connect(ui->RzBitBtn1, &QPushButton::clicked, this, [this] { guarded([&] { RzBitBtn1Click(); }); });
    connect(ui->RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->tv, &QTreeWidget::itemDoubleClicked, this, [this] { guarded([&] { RzBitBtn1Click(); }); });
}

Th_sp_fenlei::~Th_sp_fenlei() { delete ui; }

void Th_sp_fenlei::setCaptions(const QString& caption, const QString& panel)
{
    setWindowTitle(caption);
    ui->RzPanel2->setText(panel);
}

TplmDBTreeView* Th_sp_fenlei::tv() const { return ui->tv; }

void Th_sp_fenlei::showEvent(QShowEvent* event)
{
    if (!m_loaded) {
        // Set before loading, so a later show doesn't read the tree again, even after a failed
        // attempt.
        m_loaded = true;
        guarded([&] { LoadCataTree(ui->tv); });
        ui->tv->setFocus();
    }
    QDialog::showEvent(event);
}

void Th_sp_fenlei::RzBitBtn1Click()
{
    QTreeWidgetItem* node = ui->tv->currentItem();
    const QString key = cataKeyOf(node);
    // nothing chosen counts as the root
    const QString refusal = Category::pickRefusal(node ? key : QString());
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    // node is used without a null check here, which relies on pickRefusal turning down the empty
    // key above.
    emit chosen(key, node->text(0));
    accept();
}

std::optional<Th_sp_fenlei::Choice> Th_sp_fenlei::pick(const QString& caption, const QString& panel)
{
    auto* f = new Th_sp_fenlei;
    f->setCaptions(caption, panel);
    std::optional<Choice> out;
    // The choice is copied into a local while the dialog runs, so f need not be touched after run
    // returns. Giving up emits nothing and leaves out empty.
    connect(f, &Th_sp_fenlei::chosen, f, [&out](const QString& key, const QString& name) { out = Choice{key, name}; });
    ModalRunner::run(f);
    return out;
}
