/*
 * Asks for a category name in a modal dialog. ask creates and runs the form, and RzBitBtn5Click
 * emits confirmed only for a name that Category::nameRefusal accepts.
 */
#include "spfl_frm.h"
#include "ui_spfl_frm.h"

#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "framework/ModalRunner.h"
#include "masterdata/Category.h"

Tspfl_frm::Tspfl_frm(QWidget* parent) : QDialog(parent), ui(new Ui::spfl_frm)
{
    ui->setupUi(this);
    ui->RzEdit1->setMaxLength(Category::NameMaxLength);
    connect(ui->RzBitBtn5, &QPushButton::clicked, this, [this] { guarded([&] { RzBitBtn5Click(); }); });
    connect(ui->RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

Tspfl_frm::~Tspfl_frm() { delete ui; }

void Tspfl_frm::setNodeText(const QString& text, bool shown)
{
    ui->Label3->setText(text);
    ui->Label3->setVisible(shown);
}

QString Tspfl_frm::name() const { return ui->RzEdit1->text(); }

void Tspfl_frm::RzBitBtn5Click()
{
    const QString refusal = Category::nameRefusal(name());
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        ui->RzEdit1->setFocus();
        return;
    }
    // Emitted before accept, so that ask holds the name by the time the dialog ends.
    emit confirmed(name());
    accept();
}

std::optional<QString> Tspfl_frm::ask(const QString& caption, const QString& nodeText, bool showNodeText)
{
    auto* f = new Tspfl_frm;
    f->setWindowTitle(caption);
    f->setNodeText(nodeText, showNodeText);
    // Stays empty unless confirmed arrives, which lets the opener tell a cancel from a typed name.
    std::optional<QString> out;
    connect(f, &Tspfl_frm::confirmed, f, [&out](const QString& n) { out = n; });
    ModalRunner::run(f);
    return out;
}
