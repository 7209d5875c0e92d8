/*
 * Shows the stored shop details for editing and writes them back on OK. The constructor copies
 * dm().company() into the edits; btnOKClick() gathers them into a fresh CompanyInfo and hands that
 * to ShopIdentity::save(). The dialog is accepted only after save() returns, so an exception there
 * leaves it open with the typed text.
 */
#include "Company_frm.h"
#include "ui_Company_frm.h"

#include "framework/SkinResources.h"
#include "core/LoginIdentity.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"

TCompany_frm::TCompany_frm(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::Company_frm>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Company_frm"));
    SkinResources::showPicture(m_ui->Image1, QStringLiteral("data/image/top.jpg"));
    const CompanyInfo& c = dm().company();
    m_ui->edtName->setText(c.userunitname);
    m_ui->edtContact->setText(c.contact);
    m_ui->edtAddr->setText(c.address);
    m_ui->edtTel->setText(c.phone);
    connect(m_ui->btnOK, &QPushButton::clicked, this, &TCompany_frm::btnOKClick);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TCompany_frm::~TCompany_frm() = default;

void TCompany_frm::btnOKClick()
{
    guarded([&] {
        CompanyInfo c;
        c.userunitname = m_ui->edtName->text();
        c.address = m_ui->edtAddr->text();
        c.contact = m_ui->edtContact->text();
        c.phone = m_ui->edtTel->text();
        // Trimming serves the test only: a name of blanks counts as empty, any other is saved as
        // typed.
        if (c.userunitname.trimmed().isEmpty()) {
            Prompt::current().warning(QStringLiteral("公司信息为必填项"), Prompt::defaultCaption());
            m_ui->edtName->setFocus();
            return;
        }
        ShopIdentity::save(c);   // the main window follows companyChanged for its caption
        accept();
    });
}
