/*
 * Collects the texts of a detail product that is not stored yet. The constructor builds one widget
 * for each entry of a field table, and two maps from column name to widget then serve both
 * directions: fillFrom writes the prefilled texts into the widgets and texts reads them back. The
 * category key has no widget and travels beside them in m_categoryKey. The opener sets
 * DetailsPerUnit before fillFrom and onConfirmed before the dialog runs; confirm checks the texts,
 * passes them on and closes.
 */
#include "cfsp_tj_frm.h"

#include "core/FieldCaptions.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "masterdata/forms/h_sp_fenlei.h"
#include "stock/ProductSplit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The page is used as an index into the two form layouts of the constructor, so only 0 and 1 are
// valid.
struct Field {
    const char* column;
    const char* caption;
    int page;   // 0 主要信息, 1 其它信息
};
// The order here is the order of the rows on each tab. The column name serves as object name, as
// caption lookup and as key of the texts handed over; the caption is the fallback for that lookup.
const Field kFields[] = {
    {"tiaoxingma", "条形码", 0}, {"mingcheng", "产品名称", 0}, {"pinyin", "拼音码", 0},   {"danwei", "单位", 0},
    {"guige", "规格", 0},        {"leixing", "产品类型", 0},   {"xinghao", "型号", 0},     {"yanse", "颜色", 0},
    {"jinjia", "进价", 0},       {"lsjia", "零售价", 0},       {"pfjia", "批发价", 0},     {"avgPrice", "平均成本", 0},
    {"sfjkc", "是否记库存", 0},  {"sfkb", "是否是捆绑商品", 0}, {"zbianhao", "自编号", 0},
    {"scchangjia", "生产厂家", 1}, {"candi", "产地", 1},       {"xianxian", "库存下限", 1}, {"shangxian", "库存上限", 1},
    {"ygtc", "员工提成", 1},     {"jifen", "积分", 1},         {"pfjia2", "二级批发价", 1}, {"pfjia3", "三级批发价", 1},
    {"pfjia4", "四级批发价", 1}, {"miaoshu", "描述", 1},
};
}

Tcfsp_tj_frm::Tcfsp_tj_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("cfsp_tj_frm"));
    setWindowTitle(QStringLiteral("商品提交"));
    auto* box = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("RzPageControl1"));
    QFormLayout* forms[2];
    for (int p = 0; p < 2; ++p) {
        auto* page = new QWidget(pages);
        forms[p] = new QFormLayout(page);
        pages->addTab(page, p == 0 ? QStringLiteral("主要信息") : QStringLiteral("其它信息"));
    }
    categoryButton = new QPushButton(QStringLiteral("…"), this);
    categoryButton->setObjectName(QStringLiteral("SpeedButton3"));
    categoryButton->setMaximumWidth(28);
    for (const Field& f : kFields) {
        const QString column = QString::fromLatin1(f.column);
        const QString caption = FieldCaptions::caption(QStringLiteral("sp"), column, QString::fromUtf8(f.caption));
        QWidget* widget = nullptr;
        if (column == QLatin1String("sfkb") || column == QLatin1String("sfjkc")) {
            auto* c = new QComboBox(this);
            c->setObjectName(column);
            // The item texts are the data: fillFrom selects by text and texts returns the current
            // text, so rewording an item changes what is handed over. The first item applies when
            // nothing is prefilled, which gives 否 for sfkb and 是 for sfjkc.
            c->addItems(column == QLatin1String("sfkb") ? QStringList{QStringLiteral("否"), QStringLiteral("是")}
                                                         : QStringList{QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("捆绑商品")});
            c->setEnabled(column != QLatin1String("sfkb"));
            m_combos.insert(column, c);
            widget = c;
        } else {
            auto* e = new QLineEdit(this);
            e->setObjectName(column);
            // The leixing text changes only together with its key through chooseCategory; typing
            // here would let the shown name and m_categoryKey drift apart.
            e->setReadOnly(column == QLatin1String("pinyin") || column == QLatin1String("leixing"));
            m_edits.insert(column, e);
            widget = e;
        }
        if (column == QLatin1String("leixing")) {
            auto* row = new QHBoxLayout;
            row->addWidget(widget, 1);
            row->addWidget(categoryButton);
            forms[f.page]->addRow(caption + QStringLiteral("："), row);
        } else {
            forms[f.page]->addRow(caption + QStringLiteral("："), widget);
        }
    }
    // Never shown, but present in m_edits, so that a prefilled mc value passes through fillFrom
    // and texts unchanged.
    auto* mc = new QLineEdit(this);
    mc->setObjectName(QStringLiteral("mc"));
    mc->hide();
    m_edits.insert(QStringLiteral("mc"), mc);
    box->addWidget(pages, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("多颜色型号的商品不能添加初始库存"), this));
    buttons->addStretch(1);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName(QStringLiteral("RzBitBtn1"));
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("RzBitBtn2"));
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    box->addLayout(buttons);
    resize(460, 520);

    connect(categoryButton, &QPushButton::clicked, this, [this] { guarded([&] { chooseCategory(); }); });
    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* Tcfsp_tj_frm::field(const QString& column) const
{
    // A map lookup would respect case, so the keys are walked and compared without it: "AVGPRICE"
    // finds avgPrice. The lookup in combo is exact.
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    return nullptr;
}

QComboBox* Tcfsp_tj_frm::combo(const QString& column) const { return m_combos.value(column); }

void Tcfsp_tj_frm::fillFrom(const QString& productCode)
{
    const ProductService::Texts t = ProductSplit::detailTexts(productCode, DetailsPerUnit);
    for (auto it = t.cbegin(); it != t.cend(); ++it) {
        // The key goes to m_categoryKey first because no widget stands for it. A text whose column
        // has neither an edit nor a combo is dropped, so it will be missing from texts as well.
        if (it.key().compare(QLatin1String("spfl"), Qt::CaseInsensitive) == 0)
            m_categoryKey = it.value().toString();
        else if (QLineEdit* e = field(it.key()))
            e->setText(it.value().toString());
        else if (QComboBox* c = combo(it.key()))
            c->setCurrentText(it.value().toString());
    }
    if (QLineEdit* e = field(QStringLiteral("leixing")))
        e->setToolTip(m_categoryKey);
}

// Rebuilt from the widgets on each call, so edits made by the user win over the prefilled values.
// The category key is added last because it is not in either map.
ProductService::Texts Tcfsp_tj_frm::texts() const
{
    ProductService::Texts t;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        t[it.key()] = it.value()->text();
    for (auto it = m_combos.cbegin(); it != m_combos.cend(); ++it)
        t[it.key()] = it.value()->currentText();
    t[QStringLiteral("spfl")] = m_categoryKey;
    return t;
}

void Tcfsp_tj_frm::chooseCategory()
{
    // A cancelled pick changes nothing. Otherwise key, name and tooltip are replaced together, so
    // the name on screen matches the key handed over.
    if (const auto c = Th_sp_fenlei::pick(QStringLiteral("商品分类"), QStringLiteral("选择商品分类"))) {
        m_categoryKey = c->key;
        field(QStringLiteral("leixing"))->setText(c->name);
        field(QStringLiteral("leixing"))->setToolTip(c->key);
    }
}

bool Tcfsp_tj_frm::confirm()
{
    const ProductService::Texts t = texts();
    if (const QString why = ProductSplit::detailRefusal(t); !why.isEmpty()) {
        Prompt::show(why);
        return false;
    }
    // Handed over before accept, so the opener already holds the texts when the dialog closes. The
    // test matters because calling an empty std::function throws.
    if (onConfirmed)
        onConfirmed(t);
    accept();
    return true;
}
