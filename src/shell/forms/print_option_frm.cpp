/*
 * Lets the user pick one of three print styles and an optional receipt style, and unpacks the
 * matching template archives into the report folder. The constructor restores both choices from
 * the settings. Confirming stores them first, then unpacks the style's archive and, over it, the
 * receipt archive; the dialog is accepted only when every step succeeded.
 */
#include "print_option_frm.h"

#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"
#include "platform/AppPaths.h"
#include "report/TemplatePacks.h"
#include "ui_print_option_frm.h"

#include <QButtonGroup>
#include <QFileInfo>

namespace {
const QString Section = QStringLiteral("print_option_frm");
}

Tprint_option_frm::Tprint_option_frm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::print_option_frm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("print_option_frm"));
    m_styles = new QButtonGroup(this);
    // The ids are both the stored "myindex" value and the position in styleArchives(), so id 1
    // unpacks the second archive. Keep the two in step.
    m_styles->addButton(ui->style0, 0);
    m_styles->addButton(ui->style1, 1);
    m_styles->addButton(ui->style2, 2);
    connect(ui->RzBitBtn1, &QPushButton::clicked, this, &Tprint_option_frm::RzBitBtn1Click);
    connect(ui->RzBitBtn2, &QPushButton::clicked, this, &Tprint_option_frm::RzBitBtn2Click);

    IniFile& ini = dm().settings();
    // With nothing stored yet the first style is chosen.
    setSelectedStyle(ini.readInteger(Section, QStringLiteral("myindex"), 0));
    setReceiptStyle(ini.readBool(Section, QStringLiteral("myxs"), false));
}

Tprint_option_frm::~Tprint_option_frm() = default;

QStringList Tprint_option_frm::styleArchives()
{
    return {QStringLiteral("A4纸张.zip"), QStringLiteral("连续纸.zip"), QStringLiteral("单据样式.zip")};
}

QString Tprint_option_frm::receiptArchive() { return QStringLiteral("小票销售.zip"); }

int Tprint_option_frm::selectedStyle() const { return m_styles->checkedId(); }

void Tprint_option_frm::setSelectedStyle(int index)
{
    if (QAbstractButton* b = m_styles->button(index)) {
        b->setChecked(true);
        return;
    }
    // An unknown stored value leaves no style chosen.
    m_styles->setExclusive(false);
    for (QAbstractButton* b : m_styles->buttons())
        b->setChecked(false);
    m_styles->setExclusive(true);
}

bool Tprint_option_frm::receiptStyle() const { return ui->RzCheckBox1->isChecked(); }

void Tprint_option_frm::setReceiptStyle(bool on) { ui->RzCheckBox1->setChecked(on); }

void Tprint_option_frm::RzBitBtn1Click()
{
    guarded([&] {
        const int style = selectedStyle();
        IniFile& ini = dm().settings();
        // The settings are written before unpacking, so they keep the new choice even if an
        // archive fails below.
        if (!ini.writeInteger(Section, QStringLiteral("myindex"), style)
            || !ini.writeBool(Section, QStringLiteral("myxs"), receiptStyle())) {
            Prompt::current().error(QStringLiteral("无法保存设置"));
            return;
        }
        const QString folder = AppPaths::file(QStringLiteral("report"));
        QString error;
        // With no style chosen, -1 is stored and this step is skipped; the receipt templates can
        // still be unpacked.
        if (style >= 0 && style < styleArchives().size()) {
            const QString archive = AppPaths::file(QStringLiteral("report/") + styleArchives().at(style));
            if (!report::unpackTemplates(archive, folder, &error)) {
                Prompt::current().error(error);
                return;
            }
        }
        // The receipt templates go on top of the style's, so that they win.
        const QString receipt = AppPaths::file(QStringLiteral("report/") + receiptArchive());
        // A missing receipt archive is passed over silently, whereas unpacking the style's archive
        // is tried without checking that it exists.
        if (receiptStyle() && QFileInfo::exists(receipt)) {
            if (!report::unpackTemplates(receipt, folder, &error)) {
                Prompt::current().error(error);
                return;
            }
        }
        accept();
    });
}

void Tprint_option_frm::RzBitBtn2Click() { reject(); }
