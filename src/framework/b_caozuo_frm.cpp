/*
 * Sets up the common frame of the record dialogs and routes its keys and buttons to virtual
 * methods. placePage() builds the page, moves its names and title to the dialog, inserts it and
 * then calls pageReady(). Confirm runs under guardedWrite(), so a database error is shown with its
 * lead; cancel runs under plain guarded().
 */
#include "b_caozuo_frm.h"
#include "ui_b_caozuo_frm.h"

#include "EnterAsTab.h"
#include "FormLook.h"
#include "WriteFailure.h"
#include "core/FieldCaptions.h"
#include "core/SlotGuard.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>

Tb_caozuo_frm::Tb_caozuo_frm(QWidget* parent) : QDialog(parent), ui(new Ui::b_caozuo_frm)
{
    ui->setupUi(this);
    titleBand = ui->RzPanel1;
    pages = ui->RzPageControl1;
    mainPage = ui->TabSheet1;
    okButton = ui->RzBitBtn1;
    cancelButton = ui->RzBitBtn2;
    statusBar = ui->RzStatusBar1;
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    pages->tabBar()->hide();
    pages->setDocumentMode(false);

    const QString banner = FormLook::bannerBackground(
        QStringLiteral("QLabel#RzPanel1"),
        QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f4e8c, stop:1 #5b8fd0)"), false);
    // An empty banner leaves the title band with the look it has from the .ui file.
    if (!banner.isEmpty()) {
        // the picture's own lettering stays on the left; the dialog's title goes to the right
        titleBand->setStyleSheet(banner
                                 + QStringLiteral("\nQLabel#RzPanel1 { color: #ffffff; font-size: 20px; font-weight: bold;"
                                                  " padding-right: 24px; }"));
        titleBand->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    // The lambda calls the virtual FormKeyDown() for each key, so a derived dialog's override
    // takes effect although the preview is created here.
    m_keys = new KeyPreview(this, [this](QWidget* target, QKeyEvent* e) { return FormKeyDown(target, e); });
    connect(okButton, &QPushButton::clicked, this, [this] { guardedWrite(QStringLiteral("保存失败："), [&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { guarded([&] { cancel(); }); });
}

Tb_caozuo_frm::~Tb_caozuo_frm() { delete ui; }

void Tb_caozuo_frm::setTitle(const QString& title) { titleBand->setText(title); }

void Tb_caozuo_frm::setPageContent(QWidget* content)
{
    content->setParent(mainPage);
    // Relies on the .ui giving the main page a layout; layout() would be null otherwise.
    mainPage->layout()->addWidget(content);
}

// RecordDialog calls this from its constructor, so pageReady() resolves to the version of its Base
// frame; an override in a class below RecordDialog does not run at that point.
void Tb_caozuo_frm::placePage(const std::function<void(QWidget* page)>& setup)
{
    auto* page = new QWidget;
    setup(page);
    setObjectName(page->objectName());
    setWindowTitle(page->windowTitle());
    setTitle(page->property("title").toString());
    // Must follow the copying above, which reads the names from the page. Afterwards dialog and
    // page do not share one object name.
    page->setObjectName(QStringLiteral("page"));
    page->setWindowTitle(QString());
    setPageContent(page);
    pageReady();
}

void Tb_caozuo_frm::applyLabelCaptions(const QString& section)
{
    // The search covers all nested children, so the page must already be in place. The title band
    // is excluded by pointer because its name, RzPanel1, also starts with "Rz".
    const auto labels = findChildren<QLabel*>();
    for (QLabel* l : labels) {
        const QString name = l->objectName();
        if (name.startsWith(QLatin1String("Rz")) && name.size() > 2 && l != titleBand)
            l->setText(FieldCaptions::labelCaption(section, name, l->text()));
    }
}

bool Tb_caozuo_frm::FormKeyDown(QWidget* target, QKeyEvent* event)
{
    // The flag is read for each key, so it can change at any time. When it is off, the key is not
    // swallowed and goes on to the field.
    return m_enterMovesFocus && EnterAsTab::handle(target, event);
}

void Tb_caozuo_frm::cancel() { reject(); }
