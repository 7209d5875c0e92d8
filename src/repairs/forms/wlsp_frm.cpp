/*
 * Adds or modifies one good brought in from outside and lets its field captions be renamed. A
 * single table of field keys feeds the labels here and the area behind the caption dialog, so both
 * offer the same fields. In modify mode the constructor loads the good into the edits; confirm()
 * collects them into a Good and passes it to OutsideGoods. After a successful save the saved
 * callback gets the good's code, and then the dialog closes.
 */
#include "wlsp_frm.h"
#include "ui_wlsp_frm.h"

#include "core/AppError.h"
#include "core/Prompt.h"
#include "core/SharedRoutines.h"
#include "core/SlotGuard.h"
#include "core/TypedNumber.h"
#include "framework/WriteFailure.h"
#include "framework/DecimalValidator.h"
#include "framework/FieldLengths.h"
#include "framework/FormCatalog.h"
#include "framework/PartyEdit.h"
#include "framework/zd_caozuo_frm.h"
#include "repairs/OutsideGoods.h"

#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
// Each pair is a field key and its built-in caption. The key also names the label in the form, as
// in "spch" and "spchLabel", so renaming a key or a label on one side alone leaves that label
// without its configured caption.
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
    // A key outside the table gives an empty caption without the colon.
    return {};
}
}

const FieldCaptions::Area& Twlsp_frm::captionArea()
{
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference. It carries the built-in captions only; the ones in use are looked up separately.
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

Twlsp_frm::Twlsp_frm(int editMode, const QString& code, QWidget* parent)
    : QDialog(parent), EditMode(editMode), m_code(code), ui(std::make_unique<Ui::wlsp_frm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("wlsp_frm"));
    setWindowTitle(QStringLiteral("专业维修商品添加"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // every caption from the outside goods' caption settings
    for (const auto& f : kFields)
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(f[0]) + QStringLiteral("Label")))
            label->setText(captionOf(f[0]));
    serialEdit = ui->spch;
    ownCodeEdit = ui->zbianhao;
    nameEdit = ui->mingcheng;
    pinyinEdit = ui->pinyin;
    warrantyEdit = ui->bxsj;
    specEdit = ui->guige;
    modelEdit = ui->xinghao;
    unitEdit = ui->danwei;
    colourEdit = ui->yanse;
    remarkEdit = ui->bz;
    // The length limit is looked up by the edit's object name, which is the field key from the
    // form, not by the member's name: specEdit is asked for as "guige".
    for (QLineEdit* e : {serialEdit, ownCodeEdit, nameEdit, pinyinEdit, warrantyEdit, specEdit, modelEdit, unitEdit,
                         colourEdit, remarkEdit})
        FieldLengths::limit(e, QStringLiteral("wxsp"), e->objectName());
    warrantyEdit->setValidator(new DecimalValidator(warrantyEdit));
    dateEdit = ui->djrq;
    dateEdit->setDate(QDate::currentDate());
    // the visible caption beside the customer is that of lxfs (lxfsLabel)
    customerEdit = ui->sxlxr;
    customerEdit->installEventFilter(this);
    connect(ui->SpeedButton_sxlxr, &QToolButton::clicked, this,
            [] { guarded([] { FormCatalog::open(QStringLiteral("kh_jiben_frm")); }); });
    connect(ui->RzBitBtn1, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(ui->RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    nameEdit->installEventFilter(this);

    // Runs after the defaults are set, so whatever the good does not supply keeps them. Every mode
    // other than 1 is treated as adding.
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
            // A good stored without a valid date leaves today's date in the edit.
            if (g->date.isValid())
                dateEdit->setDate(g->date);
            specEdit->setText(g->spec);
            modelEdit->setText(g->model);
            unitEdit->setText(g->unit);
            colourEdit->setText(g->colour);
            remarkEdit->setText(g->remark);
            // Fills the edit directly and not through this dialog's setParty(), which would set
            // m_customerChosen and make the stored customer look newly chosen.
            customerEdit->setParty(g->customerCode, g->customerName);
        });
}

Twlsp_frm::~Twlsp_frm() = default;

bool Twlsp_frm::eventFilter(QObject* watched, QEvent* event)
{
    // The initials are derived again each time the name loses focus, replacing what the pinyin
    // edit held. To keep initials typed by hand, they must be entered after the name is finished.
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
        // Set only by a choice from the picker; confirm() passes it to modify() so that a kept
        // customer can be told from a new one.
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
    // A warranty that cannot be read is refused only when something was typed; a blank one goes on
    // and is stored as 0.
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
    // A modified good keeps its code, while add() returns the new one. Either way the callback
    // below receives the code of the good just saved.
    QString code = m_code;
    try {
        if (EditMode == 1)
            OutsideGoods::modify(m_code, g, m_customerChosen);
        else
            code = OutsideGoods::add(g);
    } catch (const AppError& e) {
        Prompt::show(WriteFailure::text(e, QStringLiteral("保存失败：")));
        // The dialog stays open with everything typed, and neither the success message nor the
        // callback follows.
        return;
    }
    Prompt::show(EditMode == 1 ? QStringLiteral("修改成功") : QStringLiteral("添加成功"));
    // The callback is optional, and calling an empty std::function would throw. It runs before
    // accept(), while the dialog is still open.
    if (saved)
        saved(code);
    accept();
}
