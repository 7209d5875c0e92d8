/*
 * Takes a title, a name and a text from the user, sends them through Feedback, and shows an offer
 * picture when the installed company is the vendor's own. The first show event runs FormShow(),
 * which fills in the title and settles whether the picture appears. Sending first checks the
 * connection, then the input, and holds m_sending for the length of the call so that two sends
 * cannot overlap.
 */
#include "zx_frm.h"
#include "ui_zx_frm.h"

#include "core/Feedback.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "platform/OnlineCheck.h"

#include <QApplication>
#include <QPixmap>

Tzx_frm::Tzx_frm(QWidget* parent) : QDialog(parent), ui(new Ui::zx_frm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("zx_frm"));
    const Feedback::ProductInfo info = Feedback::productInfo();
    m_qq = info.qq;
    m_company = info.company;
    ui->btnQQ->setText(QStringLiteral("通过QQ直接交谈或留言 ") + m_qq);
    ui->btnQQ->hide();
    connect(ui->RzBitBtn1, &QPushButton::clicked, this, [this] { guarded([&] { RzBitBtn1Click(); }); });
    connect(ui->RzBitBtn2, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->btnQQ, &QPushButton::clicked, this, [this] { guarded([&] { btnQQClick(); }); });
}

Tzx_frm::~Tzx_frm() { delete ui; }

void Tzx_frm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Qt delivers a show event again after each hide, so the flag keeps the title the user typed
    // from being overwritten.
    if (!m_shown)
        guarded([&] { FormShow(); });
}

// isHidden() asks whether the label itself was hidden, so the answer does not depend on the dialog
// being on screen.
bool Tzx_frm::offerPictureShown() const { return !ui->Image1->isHidden() && !ui->Image1->pixmap().isNull(); }

void Tzx_frm::FormShow()
{
    // Set before the work, so a failure further down is not repeated at the next show.
    m_shown = true;
    ui->ms->setText(Feedback::productInfo().title);
    // Other companies stop here, before any network access, and keep the window title they had.
    if (m_company != Feedback::vendorCompany()) {
        ui->Image1->hide();
        return;
    }
    setWindowTitle(QStringLiteral("欢迎联系我们"));
    if (!OnlineCheck::isOnline()) {
        ui->Image1->hide();
        ui->RzPanel1->setTitle(QStringLiteral("如果上网，此处可以看到本软件最新的优惠价格！"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QByteArray bytes = Feedback::fetchOfferPicture();
    QApplication::restoreOverrideCursor();
    QPixmap picture;
    // Without the picture the dialog still serves its purpose.
    if (bytes.isEmpty() || !picture.loadFromData(bytes, "JPEG")) {
        ui->Image1->hide();
        return;
    }
    // Fits the picture inside the label's minimum size: with a minimum of 200 by 200, one of 400
    // by 200 becomes 200 by 100.
    ui->Image1->setPixmap(picture.scaled(ui->Image1->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    ui->Image1->show();
}

void Tzx_frm::RzBitBtn1Click()
{
    // The disabled button stops clicks only; the flag also turns away direct calls during a send.
    if (m_sending)
        return;
    if (!OnlineCheck::isOnline()) {
        Prompt::show(QStringLiteral("您的电脑没上网，不能发送，请先上网。"));
        return;
    }
    const QString title = ui->ms->text();
    const QString writer = ui->name->text();
    const QString content = ui->Memo1->toPlainText();
    const Feedback::Missing missing = Feedback::missingInput(title, writer, content);
    if (missing != Feedback::Missing::None) {
        Prompt::current().warning(Feedback::missingText(missing), QStringLiteral("提示"));
        if (missing == Feedback::Missing::Title)
            ui->ms->setFocus();
        else if (missing == Feedback::Missing::Writer)
            ui->name->setFocus();
        else
            ui->Memo1->setFocus();
        return;
    }
    // Kept for a failed send, as the title differs by installation and after an earlier success.
    const QString caption = windowTitle();
    setWindowTitle(QStringLiteral("发送之中........."));
    m_sending = true;
    ui->RzBitBtn1->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Feedback::SendResult r = Feedback::send(title, writer, content);
    QApplication::restoreOverrideCursor();
    ui->RzBitBtn1->setEnabled(true);
    m_sending = false;
    if (r.outcome == Feedback::Outcome::Sent) {
        setWindowTitle(QStringLiteral("向开发商反馈信息（在线即可发送）"));
        Prompt::current().warning(QStringLiteral("发送成功！"), QStringLiteral("提示"));
        return;
    }
    setWindowTitle(caption);
    QString text = QStringLiteral("发送不成功！");
    if (!r.detail.isEmpty())
        text += QLatin1Char('\n') + r.detail;
    Prompt::current().warning(text, QStringLiteral("提示"));
}

void Tzx_frm::btnQQClick()
{
    // No QQ client can be found on this platform.
    Prompt::show(QStringLiteral("此计算机没有安装 QQ软件 !"));
}
