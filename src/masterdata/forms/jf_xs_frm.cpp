#include "jf_xs_frm.h"
#include "jf_ck_frm.h"

#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/SlotGuard.h"
#include "core/Tdm.h"
#include "core/forms/FormCatalog.h"
#include "core/forms/FormLook.h"
#include "core/forms/PartyEdit.h"
#include "masterdata/CustomerRules.h"
#include "masterdata/Points.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kCustomerList = QStringLiteral("kh_jiben_frm");
const QString kSalespersonList = QStringLiteral("ywy_jiben_frm1");

void openPicker(const QString& form)
{
    if (FormCatalog::isInstalled() && FormCatalog::has(form))
        FormCatalog::open(form);
}
}

Tjf_xs_frm::Tjf_xs_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("jf_xs_frm"));
    setWindowTitle(QStringLiteral("积分单据"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* v = new QVBoxLayout(this);

    auto* banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setFixedHeight(56);
    if (!FormLook::showBanner(banner))
        banner->hide();
    v->addWidget(banner);
    auto* title = new QLabel(QStringLiteral("-----积分单据-----"), this);
    title->setObjectName(QStringLiteral("RzLabel1"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    v->addWidget(title);

    auto* card = new QHBoxLayout;
    cardLabel = new QLabel(QStringLiteral("按")
                               + FieldCaptions::caption(QStringLiteral("sjk"), QStringLiteral("zbianhao"), QStringLiteral("自编号"))
                               + QStringLiteral("查找客户"),
                           this);
    cardEdit = new QLineEdit(this);
    cardEdit->setObjectName(QStringLiteral("RzEdit1"));
    cardEdit->setPlaceholderText(QStringLiteral("输入客户编号按确定查找客户"));
    card->addWidget(cardLabel);
    card->addWidget(cardEdit, 1);
    v->addLayout(card);

    auto* g = new QGridLayout;
    int row = 0;
    const auto partyRow = [&](const QString& label, PartyEdit*& edit, const char* name, const char* button) {
        g->addWidget(new QLabel(label, this), row, 0);
        edit = new PartyEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        edit->installEventFilter(this);
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(button));
        b->setText(QStringLiteral("..."));
        g->addWidget(edit, row, 1);
        g->addWidget(b, row, 2);
        ++row;
        return b;
    };
    QToolButton* customerButton = partyRow(QStringLiteral("客户："), customerEdit, "kh", "SpeedButton1");
    pointsLabel = new QLabel(this);
    pointsLabel->setObjectName(QStringLiteral("RzLabel2"));
    g->addWidget(pointsLabel, row++, 1);
    QToolButton* salespersonButton = partyRow(QStringLiteral("业务员："), salespersonEdit, "ywybh", "SpeedButton2");
    g->addWidget(new QLabel(QStringLiteral("日期："), this), row, 0);
    dateEdit = new QDateEdit(QDate::currentDate(), this);
    dateEdit->setObjectName(QStringLiteral("RzDateTimeEdit1"));
    dateEdit->setCalendarPopup(true);
    dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    g->addWidget(dateEdit, row++, 1);
    g->addWidget(new QLabel(QStringLiteral("积分："), this), row, 0);
    pointsEdit = new QLineEdit(this);
    pointsEdit->setObjectName(QStringLiteral("jf"));
    g->addWidget(pointsEdit, row++, 1);
    auto* dir = new QHBoxLayout;
    directionGroup = new QButtonGroup(this);
    const QStringList words{QStringLiteral("增加"), QStringLiteral("减少")};
    for (int i = 0; i < words.size(); ++i) {
        auto* r = new QRadioButton(words.at(i), this);
        r->setObjectName(QStringLiteral("RzRadioButton%1").arg(i + 1));
        directionGroup->addButton(r, i);
        dir->addWidget(r);
    }
    directionGroup->button(0)->setChecked(true);
    dir->addStretch();
    g->addLayout(dir, row++, 1);
    g->addWidget(new QLabel(QStringLiteral("事由："), this), row, 0);
    reasonEdit = new QLineEdit(this);
    reasonEdit->setObjectName(QStringLiteral("shiyou"));
    reasonEdit->setMaxLength(200);
    g->addWidget(reasonEdit, row++, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("备注："), this), row, 0);
    remarkEdit = new QLineEdit(this);
    remarkEdit->setObjectName(QStringLiteral("bz"));
    remarkEdit->setMaxLength(200);
    g->addWidget(remarkEdit, row++, 1, 1, 2);
    v->addLayout(g);

    const auto buttons = FormLook::addButtonRow(v, this, {{QStringLiteral("RzBitBtn1"), QStringLiteral("确定")},
                                                         {QStringLiteral("RzBitBtn2"), QStringLiteral("取消")}});
    okButton = buttons[0];
    cancelButton = buttons[1];
    resize(460, 440);

    cardEdit->installEventFilter(this);
    connect(customerButton, &QToolButton::clicked, this, [] { guarded([] { openPicker(kCustomerList); }); });
    connect(salespersonButton, &QToolButton::clicked, this, [] { guarded([] { openPicker(kSalespersonList); }); });
    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    guarded([&] {
        const QString code = dm().CurrentSalespersonCode;
        if (code.isEmpty())
            return;
        const QVariant name =
            Sql::scalar(dm().db(), QStringLiteral("SELECT mingcheng FROM yewuyuan WHERE bianhao = ?"), {code});
        if (name.isValid() && !name.isNull())
            salespersonEdit->setParty(code, name.toString());
    });
}

bool Tjf_xs_frm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cardEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded([&] { searchCard(); });
            return true;   // swallowed
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == customerEdit)
            guarded([] { openPicker(kCustomerList); });
        else if (watched == salespersonEdit)
            guarded([] { openPicker(kSalespersonList); });
    }
    return QDialog::eventFilter(watched, event);
}

void Tjf_xs_frm::setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                          const PartyExtra& extra)
{
    if (kind == PartyKind::Customer && edit == QLatin1String("kh")) {
        customerEdit->setParty(code, name);
        if (extra.pointsLabel)
            pointsLabel->setText(*extra.pointsLabel);
    } else if (kind == PartyKind::Salesperson && edit == QLatin1String("ywybh")) {
        salespersonEdit->setParty(code, name);
    }
}

QString Tjf_xs_frm::partyCode(const QString& edit) const
{
    if (edit == QLatin1String("kh"))
        return customerEdit->code();
    if (edit == QLatin1String("ywybh"))
        return salespersonEdit->code();
    return {};
}

void Tjf_xs_frm::searchCard()
{
    customerEdit->clearParty();
    if (const std::optional<QVariantMap> c = Points::customerByCard(cardEdit->text())) {
        customerEdit->setParty(c->value(QStringLiteral("bianhao")).toString(),
                               c->value(QStringLiteral("mingcheng")).toString());
        pointsLabel->setText(CustomerRules::pointsLabel(*c));
        cardEdit->clear();
    }
    cardEdit->selectAll();
}

void Tjf_xs_frm::confirm()
{
    Points::Document doc;
    doc.customerCode = customerEdit->code();
    doc.salespersonCode = salespersonEdit->code();
    doc.date = dateEdit->date();
    doc.pointsText = pointsEdit->text();
    doc.direction = directionGroup->checkedId() == 1 ? Points::Direction::Decrease : Points::Direction::Increase;
    doc.reason = reasonEdit->text();
    doc.remark = remarkEdit->text();
    const Points::Result r = Points::post(doc);
    if (!r.ok()) {
        Prompt::show(r.refusal);
        return;
    }
    Prompt::show(QStringLiteral("添加成功"));
    if (auto* history = FormRegistry::findAs<Tjf_ck_frm>(QStringLiteral("jf_ck_frm")))
        history->showStep();
    accept();
}
