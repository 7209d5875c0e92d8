/*
 * Offers the known branches in a box and stores the chosen one through BranchChoice, closing only
 * when the choice is accepted.
 */
#include "db_frm.h"
#include "ui_db_frm.h"

#include "core/Prompt.h"
#include "core/SlotGuard.h"

Tdb_frm::Tdb_frm(QWidget* parent) : QDialog(parent), ui(new Ui::db_frm)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_state = BranchChoice::load();
    // Entries are added in the order of m_state.items, so confirm can use the box's index to find
    // the item.
    for (const BranchChoice::Item& i : m_state.items)
        ui->RzComboBox1->addItem(i.name, i.code);
    ui->RzComboBox1->setCurrentIndex(m_state.selected);
    ui->RzBitBtn1->setEnabled(!m_state.locked);
    connect(ui->RzBitBtn1, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(ui->RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

Tdb_frm::~Tdb_frm() { delete ui; }

void Tdb_frm::confirm()
{
    const int i = ui->RzComboBox1->currentIndex();
    // With nothing selected the index is -1 and choose receives nullptr.
    const BranchChoice::Item* item = i >= 0 && i < m_state.items.size() ? &m_state.items[i] : nullptr;
    const QString refusal = BranchChoice::choose(item);
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    Prompt::show(QStringLiteral("修改成功"));
    accept();
}
