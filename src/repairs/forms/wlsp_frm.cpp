#include "wlsp_frm.h"

#include "wlspwx_frm.h"

#include "core/AppError.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/SharedRoutines.h"
#include "core/SlotGuard.h"
#include "core/TypedNumber.h"
#include "core/forms/DecimalValidator.h"
#include "core/forms/FieldLengths.h"
#include "core/forms/FormCatalog.h"
#include "core/forms/PartyEdit.h"
#include "core/forms/zd_caozuo_frm.h"
#include "repairs/OutsideGoods.h"

#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char* const kFields[][2] = {{"spch", "串号"},     {"zbianhao", "自编号"}, {"mingcheng", "外来商品"},
                                  {"pinyin", "拼音"},   {"bxsj", "保修时间"},   {"djrq", "登记日期"},
                                  {"guige", "规格"},    {"xinghao", "型号"},     {"danwei", "单位"},
                                  {"yanse", "颜色"},    {"sxlxr", "送修联系人"}, {"lxfs", "联系方式"},
                                  {"bz", "备注"}};
QString captionOf(const char* key)
{
    for (const auto& f : kFields)
        if (qstrcmp(f[0], key) == 0)
            return FieldCaptions::caption(QStringLiteral("wxsp"), QString::fromLatin1(f[0]), QString::fromUtf8(f[1]))
                   + QStringLiteral("：");
    return {};
}
}

const FieldCaptions::Area& Twlsp_frm::captionArea()
{
    static const FieldCaptions::Area area = [] {
        FieldCaptions::Area a;
        a.section = QStringLiteral("wxsp");
        a.formName = QStringLiteral("wlsp_zd_frm");
        a.title = QStringLiteral("修改专业商品字段显示");
        a.listName = QStringLiteral("wlspwx_frm");
        for (const auto& f : kFields)
            a.fields << FieldCaptions::Field{QString::fromLatin1(f[0]), QString::fromLatin1(f[0]), QString::fromUtf8(f[1])};
        return a;
    }();
    return area;
}

QDialog* Twlsp_frm::newCaptionDialog()
{
    const FieldCaptions::Area& area = captionArea();
    auto* dialog = new Tzd_caozuo_frm(area);
    for (const FieldCaptions::Field& f : area.fields)
        if (QLineEdit* e = dialog->edit(f.editKey))
            e->setText(FieldCaptions::caption(area.section, f.editKey, f.designed));
    return dialog;
}

Twlsp_frm::Twlsp_frm(int editMode, const QString& code, QWidget* parent) : QDialog(parent), EditMode(editMode), m_code(code)
{
    setObjectName(QStringLiteral("wlsp_frm"));
    setWindowTitle(QStringLiteral("专业维修商品添加"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* outer = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* main = new QWidget(tabs);
    auto* other = new QWidget(tabs);
    auto* mainForm = new QFormLayout(main);
    auto* otherForm = new QFormLayout(other);
    auto edit = [&](QFormLayout* form, const char* key) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(key));
        FieldLengths::limit(e, QStringLiteral("wxsp"), e->objectName());
        form->addRow(captionOf(key), e);
        return e;
    };
    serialEdit = edit(mainForm, "spch");
    ownCodeEdit = edit(mainForm, "zbianhao");
    nameEdit = edit(mainForm, "mingcheng");
    pinyinEdit = edit(mainForm, "pinyin");
    warrantyEdit = edit(mainForm, "bxsj");
    warrantyEdit->setText(QStringLiteral("6"));
    warrantyEdit->setValidator(new DecimalValidator(warrantyEdit));
    dateEdit = new QDateEdit(QDate::currentDate(), this);
    dateEdit->setObjectName(QStringLiteral("djrq"));
    dateEdit->setCalendarPopup(true);
    dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    mainForm->addRow(captionOf("djrq"), dateEdit);
    specEdit = edit(mainForm, "guige");
    modelEdit = edit(otherForm, "xinghao");
    unitEdit = edit(otherForm, "danwei");
    colourEdit = edit(otherForm, "yanse");
    auto* customerRow = new QHBoxLayout;
    customerEdit = new PartyEdit(this);
    customerEdit->setObjectName(QStringLiteral("sxlxr"));
    customerEdit->setReadOnly(true);
    customerEdit->installEventFilter(this);
    auto* customerButton = new QToolButton(this);
    customerButton->setText(QStringLiteral("…"));
    connect(customerButton, &QToolButton::clicked, this,
            [] { guarded([] { FormCatalog::open(QStringLiteral("kh_jiben_frm")); }); });
    customerRow->addWidget(customerEdit);
    customerRow->addWidget(customerButton);
    // the visible caption beside the customer is that of lxfs
    otherForm->addRow(captionOf("lxfs"), customerRow);
    remarkEdit = edit(otherForm, "bz");
    tabs->addTab(main, QStringLiteral("主要信息"));
    tabs->addTab(other, QStringLiteral("其它信息"));
    outer->addWidget(tabs);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("RzBitBtn1"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("RzBitBtn2"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    nameEdit->installEventFilter(this);

    if (EditMode == 1)
        guarded([&] {
            const std::optional<OutsideGoods::Good> g = OutsideGoods::load(m_code);
            if (!g)
                return;
            serialEdit->setText(g->serial);
            ownCodeEdit->setText(g->ownCode);
            nameEdit->setText(g->name);
            pinyinEdit->setText(g->pinyin);
            warrantyEdit->setText(QString::number(g->warranty));
            if (g->date.isValid())
                dateEdit->setDate(g->date);
            specEdit->setText(g->spec);
            modelEdit->setText(g->model);
            unitEdit->setText(g->unit);
            colourEdit->setText(g->colour);
            remarkEdit->setText(g->remark);
            customerEdit->setParty(g->customerCode, g->customerName);
        });
}

bool Twlsp_frm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == nameEdit && event->type() == QEvent::FocusOut)
        pinyinEdit->setText(PinyinInitials(nameEdit->text()));
    if (watched == customerEdit && event->type() == QEvent::MouseButtonRelease)
        guarded([] { FormCatalog::open(QStringLiteral("kh_jiben_frm")); });
    return QDialog::eventFilter(watched, event);
}

void Twlsp_frm::setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name, const PartyExtra&)
{
    if (kind == PartyKind::Customer && edit == QLatin1String("sxlxr")) {
        customerEdit->setParty(code, name);
        m_customerChosen = true;
    }
}

QString Twlsp_frm::partyCode(const QString& edit) const
{
    return edit == QLatin1String("sxlxr") ? customerEdit->code() : QString();
}

void Twlsp_frm::confirm()
{
    OutsideGoods::Good g;
    g.serial = serialEdit->text();
    g.ownCode = ownCodeEdit->text();
    g.name = nameEdit->text();
    g.pinyin = pinyinEdit->text();
    const std::optional<double> warranty = TypedNumber::parseQuantity(warrantyEdit->text());
    if (!warranty && !warrantyEdit->text().trimmed().isEmpty()) {
        Prompt::show(TypedNumber::refusal(warrantyEdit->text()));
        return;
    }
    g.warranty = warranty.value_or(0);
    g.date = dateEdit->date();
    g.spec = specEdit->text();
    g.model = modelEdit->text();
    g.unit = unitEdit->text();
    g.colour = colourEdit->text();
    g.remark = remarkEdit->text();
    g.customerCode = customerEdit->code();
    g.customerName = customerEdit->text();
    QString code = m_code;
    try {
        if (EditMode == 1)
            OutsideGoods::modify(m_code, g, m_customerChosen);
        else
            code = OutsideGoods::add(g);
    } catch (const AppError& e) {
        Prompt::show(QStringLiteral("保存失败：") + e.message());
        return;
    }
    Prompt::show(EditMode == 1 ? QStringLiteral("修改成功") : QStringLiteral("添加成功"));
    if (auto* window = dynamic_cast<Twlspwx_frm*>(FormRegistry::find(QStringLiteral("wlspwx_frm"))))
        window->goodSaved(code);
    accept();
}
