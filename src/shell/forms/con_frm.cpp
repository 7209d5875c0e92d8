/*
 * Lets the user pick a database file, writes its path to the key path in section con of
 * data/connection.ini, and ends the program. The ini file must already exist: without it an error
 * is shown and the dialog is rejected before any picker opens.
 */
#include "con_frm.h"
#include "ui_con_frm.h"

#include "Startup.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"

#include <QFileInfo>

Tcon_frm::Tcon_frm(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::con_frm>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("con_frm"));
    connect(m_ui->RzButton1, &QPushButton::clicked, this, &Tcon_frm::RzButton1Click);
}

// Defined here because the header only forward-declares Ui::con_frm, and unique_ptr needs the
// complete type to delete it.
Tcon_frm::~Tcon_frm() = default;

void Tcon_frm::RzButton1Click()
{
    guarded([&] {
        const QString iniPath = AppPaths::file(QStringLiteral("data/connection.ini"));
        if (!QFileInfo(iniPath).isFile()) {
            Prompt::current().error(QStringLiteral("缺少本系统的Ini文件，项目不能启动"), Prompt::defaultCaption());
            Startup::endProgram();
            reject();
            return;
        }
        const QString chosen = Prompt::current().openFileName(QStringLiteral("打开"), AppPaths::root(),
                                                              QStringLiteral("数据库文件 (*.db)"));
        // An empty choice keeps the text already in the edit. A path that names no existing file
        // is not written, yet the program still ends.
        if (!chosen.isEmpty())
            m_ui->RzEdit1->setText(chosen);
        const QString path = m_ui->RzEdit1->text();
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            IniFile ini(iniPath);
            ini.writeString(QStringLiteral("con"), QStringLiteral("path"), path);
        }
        Startup::endProgram();
        accept();
    });
}
