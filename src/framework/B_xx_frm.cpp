/*
 * Fills a read-only window with one document and hands the same data to the report module. A table
 * of control names and field names decides what each header control shows, so it must be set
 * before the header is. Showing a header also keeps its row and field order, from which the header
 * dataset is later built, while the lines come from an in-memory grid list. Preview, designer and
 * export share the template, the datasets and the variables, and do nothing while no template is
 * set.
 */
#include "B_xx_frm.h"
#include "ui_B_xx_frm.h"

#include "DataGrid.h"
#include "FormLook.h"
#include "core/DateUtil.h"
#include "core/FieldCaptions.h"
#include "core/Money.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QMenu>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// These are control names, not field names: RzDBLabel1 is listed although its field is usually
// qkjine. The discount zk is left out because it is a factor, not an amount.
bool isMoneyControl(const QString& name)
{
    return name == QLatin1String("yfjine") || name == QLatin1String("sfjine") || name == QLatin1String("qita")
        || name == QLatin1String("RzDBLabel1");
}

// Null gives an empty text rather than 0. Fifteen significant digits hide binary rounding: 0.1 +
// 0.2 shows as 0.3, and 1.0 as 1. Text that is no number is shown unchanged.
QString numberText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? QString::number(d, 'g', 15) : v.toString();
}
}

TB_xx_frm::TB_xx_frm(QWidget* parent) : QDialog(parent), ui(new Ui::B_xx_frm)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    banner = ui->Image1;
    bannerTitle = ui->bannerTitle;
    ck = ui->ck;
    ghshang = ui->ghshang;
    bianhao = ui->bianhao;
    zbianhao = ui->zbianhao;
    dateEdit = ui->DateTimePicker2;
    ywy = ui->ywy;
    yfjine = ui->yfjine;
    zk = ui->zk;
    sfjine = ui->sfjine;
    qita = ui->qita;
    bz = ui->bz;
    arrearsLabel = ui->RzDBLabel1;
    gscc = ui->gscc;
    differenceIsDiscount = ui->RzCheckBox1;
    grid = ui->DBGridEh1;
    printButton = ui->RzBitBtn1;
    backButton = ui->RzBitBtn2;
    designButton = ui->RzBitBtn3;
    exportButton = ui->RzMenuButton1;

    // a check box that shows, never changes
    differenceIsDiscount->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without this the space bar could still toggle the box, since the attribute above stops the
    // mouse only.
    differenceIsDiscount->setFocusPolicy(Qt::NoFocus);
    // Qt shows the special text while the value equals the minimum, so 1900-01-01 00:00 stands for
    // "no date" and looks blank. The text has to be a space, as an empty one switches the feature
    // off.
    dateEdit->setSpecialValueText(QStringLiteral(" "));
    dateEdit->setMinimumDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    dateEdit->setDateTime(dateEdit->minimumDateTime());
    for (QLineEdit* e : {yfjine, zk, sfjine, qita})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    grid->setReadOnly(true);
    lines = new GridList(grid, GridList::Rows::InMemory);
    grid->setLayoutSection(QString());
    lines->ownPopupOnly();
    saveLayoutAction = lines->addPopupAction(QStringLiteral("N1"), QStringLiteral("保存布局"), [this] { saveLayout(); });

    m_exportMenu = new QMenu(this);
    m_exportMenu->setObjectName(QStringLiteral("pmword"));
    QAction* excel = m_exportMenu->addAction(QStringLiteral("excel格式"));
    QAction* word = m_exportMenu->addAction(QStringLiteral("word 格式"));
    QAction* jpg = m_exportMenu->addAction(QStringLiteral("jpg  格式"));
    excel->setObjectName(QStringLiteral("excel1"));
    word->setObjectName(QStringLiteral("word1"));
    jpg->setObjectName(QStringLiteral("jpg1"));
    exportButton->setMenu(m_exportMenu);

    new FormActivation(this, [this] { guarded([&] { FormActivate(); }); });
    connect(printButton, &QPushButton::clicked, this, [this] { guarded([&] { print(); }); });
    connect(backButton, &QPushButton::clicked, this, [this] { guarded([&] { back(); }); });
    connect(designButton, &QPushButton::clicked, this, [this] { guarded([&] { design(); }); });
    connect(excel, &QAction::triggered, this, [this] { guarded([&] { exportReport(ReportHost::ExportKind::Excel); }); });
    // The Word entry writes RTF, the export kind that Word can open.
    connect(word, &QAction::triggered, this, [this] { guarded([&] { exportReport(ReportHost::ExportKind::Rtf); }); });
    connect(jpg, &QAction::triggered, this, [this] { guarded([&] { exportReport(ReportHost::ExportKind::Jpeg); }); });
    FormLook::showBanner(banner);
}
TB_xx_frm::~TB_xx_frm() { delete ui; }

void TB_xx_frm::setBannerTitle(const QString& title) { bannerTitle->setText(title); }

void TB_xx_frm::setCaptionOf(const QString& controlName, const QString& caption)
{
    // Labels are named "lbl" plus the control name, so ghshang has lblghshang. These two controls
    // are the exceptions, with lblriqi and lblqkjine. A name without a label is ignored.
    const QString name = controlName == QLatin1String("DateTimePicker2") ? QStringLiteral("riqi")
        : controlName == QLatin1String("RzDBLabel1")                     ? QStringLiteral("qkjine")
                                                                          : controlName;
    if (auto* l = findChild<QLabel*>(QStringLiteral("lbl") + name))
        l->setText(caption);
}

QWidget* TB_xx_frm::control(const QString& name) const
{
    // An empty name could match some unrelated child widget, so it is turned away before the
    // search.
    if (name.isEmpty())
        return nullptr;
    return findChild<QWidget*>(name);
}

// Replaces the earlier table as a whole and does not refresh the controls; the next showHeader
// uses it.
void TB_xx_frm::setHeaderBindings(const QList<QPair<QString, QString>>& controlToField) { m_bindings = controlToField; }

void TB_xx_frm::bindDocumentHeader()
{
    setCaptionOf(QStringLiteral("RzDBLabel1"), QStringLiteral("此单欠款："));
    // The paying account and the discount box are not in the table, because showDocument fills
    // them itself.
    setHeaderBindings({{"ck", "czck"},
                       {"bianhao", "liushuihao"},
                       {"zbianhao", "zddanjuhao"},
                       {"ghshang", "czkh"},
                       {"ywy", "czywy"},
                       {"yfjine", "yfjine"},
                       {"zk", "zhekou"},
                       {"sfjine", "sfjine"},
                       {"qita", "qita"},
                       {"bz", "beizhu"},
                       {"RzDBLabel1", "qkjine"},
                       {"DateTimePicker2", "riqi"}});
}

GridColumns TB_xx_frm::productColumns()
{
    using FieldCaptions::caption;
    return {
        GridColumn("spmingcheng", caption("sp", "mingcheng", "商品名称"), 140).text(QStringLiteral("合计：")),
        GridColumn("spguige", caption("sp", "guige", "商品规格"), 90),
        GridColumn("spxinghao", caption("sp", "xinghao", "商品型号"), 90),
        GridColumn("spyanse", caption("sp", "yanse", "商品颜色"), 70),
    };
}

GridColumns TB_xx_frm::documentLineColumns(const QString& priceField, const GridColumns& beforeSerials)
{
    using F = GridColumn::Format;
    GridColumns c = productColumns();
    // Only quantity and subtotal are summed; a total of unit prices or discounts would mean
    // nothing. The view's own columns land between the subtotal and the serials.
    c << GridColumn(priceField, QStringLiteral("单价"), 80, F::Money)
      << GridColumn("zhekou", QStringLiteral("折扣"), 60, F::Number)
      << GridColumn("shuliang", QStringLiteral("数量"), 60, F::Number).sum()
      << GridColumn("xjjine", QStringLiteral("小计金额"), 90, F::Money).sum()
      << beforeSerials
      << GridColumn("ch1", FieldCaptions::serialWord(), 160);
    return c;
}

// An empty name hides the three buttons again.
void TB_xx_frm::setReportTemplate(const QString& templateFile)
{
    m_template = templateFile;
    const bool on = !templateFile.isEmpty();
    printButton->setVisible(on);
    designButton->setVisible(on);
    exportButton->setVisible(on);
}

bool TB_xx_frm::loadHeader(const QString& selectSql, const QVariantList& binds)
{
    QSqlQuery q = dm().OpenTempQuery(selectSql, binds);
    const QSqlRecord rec = q.record();
    QVariantMap row;
    // Names are taken from the record, not from a row, so the field list is complete even when the
    // query finds nothing.
    QStringList fields;
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    // Only the first row is read; further rows are ignored.
    const bool found = q.next();
    if (found)
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i), q.value(i));
    q.finish();
    // Runs without a row too: the empty map then clears the bound controls, so nothing of an
    // earlier document stays visible.
    showHeader(row, fields);
    return found;
}

void TB_xx_frm::showHeader(const QVariantMap& header, const QStringList& fieldOrder)
{
    m_header = header;
    // The map's own keys come out sorted by name, so a caller who needs the query's order has to
    // pass it.
    m_headerFields = fieldOrder.isEmpty() ? header.keys() : fieldOrder;
    for (const auto& [name, field] : std::as_const(m_bindings)) {
        // A field the header lacks gives an invalid value, which ends as an empty text or the
        // blank date.
        const QVariant v = header.value(field);
        QWidget* w = control(name);
        if (auto* dt = qobject_cast<QDateTimeEdit*>(w)) {
            const QDateTime when = DateUtil::dateTimeFromDb(v);
            // Falls back to the minimum, which the constructor made the blank date.
            dt->setDateTime(when.isValid() ? when : dt->minimumDateTime());
            continue;
        }
        QString text;
        if (isMoneyControl(name))
            text = v.isNull() || !v.isValid() ? QString() : Money::fromVariant(v).toString(2);
        else if (name == QLatin1String("zk"))
            text = numberText(v);
        else
            text = v.toString();
        // A bound name without a matching control gives null here, and both casts then skip it.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(text);
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(text);
    }
}

// The lines are not loaded here; the derived view does that itself. The box is set on each call,
// so a header without chae clears it.
void TB_xx_frm::showDocument(const QString& number, const QVariantMap& header, const QStringList& fieldOrder,
                             const QString& accountText)
{
    m_number = number;
    showHeader(header, fieldOrder);
    gscc->setText(accountText);
    differenceIsDiscount->setChecked(header.value(QStringLiteral("chae")).toString() == QStringLiteral("优惠"));
}

void TB_xx_frm::promptMissing(const QString& kind, const QString& number)
{
    // With kind 销售单 and number 15 the text reads 销售单15不存在.
    Prompt::show(number.isEmpty() ? QStringLiteral("没有选中要查看的") + kind
                                  : kind + number + QStringLiteral("不存在"));
}

ReportDataset TB_xx_frm::headerDataset() const
{
    ReportDataset ds;
    ds.name = ReportNames::Header;
    QVariantList row;
    for (const QString& f : m_headerFields) {
        // An alias changes only the name the template sees; the value is still looked up under the
        // original field. With czkh aliased to czkhmc, the column czkhmc carries the value of
        // czkh. Names and values are added in one loop, so their positions match.
        ds.fields << m_aliases.value(f, f);
        row << m_header.value(f);
    }
    // Without a header the dataset keeps its fields but has no row.
    if (!m_header.isEmpty())
        ds.rows << row;
    return ds;
}

QList<ReportDataset> TB_xx_frm::reportDatasets() const
{
    return {headerDataset(), lines->dataset(ReportNames::Lines)};
}

ReportVariables TB_xx_frm::reportVariables() const { return shopReportVariables(); }

ReportVariables TB_xx_frm::documentVariables() const
{
    // The paid amount goes first and the payable one second. Both have the same type, so the
    // compiler would not notice a swap.
    return documentReportVariables(Money::fromVariant(m_header.value(QStringLiteral("sfjine"))),
                                   Money::fromVariant(m_header.value(QStringLiteral("yfjine"))));
}

void TB_xx_frm::FormActivate() { lines->restoreLayout(); }

void TB_xx_frm::saveLayout() { lines->saveLayout(); }

void TB_xx_frm::print()
{
    // The datasets and variables come from virtual methods, so one override in a derived view
    // reaches preview, designer and export alike. They are gathered anew on each call.
    if (!m_template.isEmpty())
        ReportHost::current().previewReport(m_template, reportDatasets(), reportVariables(), this);
}

void TB_xx_frm::design()
{
    if (!m_template.isEmpty())
        ReportHost::current().designReport(m_template, reportDatasets(), reportVariables(), this);
}

void TB_xx_frm::exportReport(ReportHost::ExportKind kind)
{
    if (!m_template.isEmpty())
        ReportHost::current().exportReport(m_template, reportDatasets(), reportVariables(), kind, this);
}

// Closes with the Rejected result. QDialog takes Esc straight to reject(), so an override of
// back() answers the button only.
void TB_xx_frm::back() { reject(); }
