/*
 * Shows one header record with its lines and passes the same data to report preview, design and
 * export. Bindings from control to field have to be set before loadHeader or showHeader, which
 * fill the controls from them. The raw values are kept in m_header and in the rows of ADOQc, and
 * the report datasets are built from those, not from the formatted text on screen. The report
 * template decides whether the report buttons are visible.
 */
#include "B_xx_frm.h"
#include "ui_B_xx_frm.h"

#include "DataGrid.h"
#include "FormLook.h"
#include "RowsModel.h"
#include "core/DateUtil.h"
#include "core/Money.h"
#include "core/SlotGuard.h"
#include "core/Tdm.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QMenu>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Tests the control's name, not the name of the field bound to it. Controls listed here show two
// decimals, and a null amount shows blank.
bool isMoneyControl(const QString& name)
{
    return name == QLatin1String("yfjine") || name == QLatin1String("sfjine") || name == QLatin1String("qita")
        || name == QLatin1String("RzDBLabel1");
}

// Format 'g' drops trailing zeros, so 0.90 reads "0.9" and 95.00 reads "95". Null gives an empty
// text, and a value that is not a number is shown as it came.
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
    Image1 = ui->Image1;
    bannerTitle = ui->bannerTitle;
    ck = ui->ck;
    ghshang = ui->ghshang;
    bianhao = ui->bianhao;
    zbianhao = ui->zbianhao;
    DateTimePicker2 = ui->DateTimePicker2;
    ywy = ui->ywy;
    yfjine = ui->yfjine;
    zk = ui->zk;
    sfjine = ui->sfjine;
    qita = ui->qita;
    bz = ui->bz;
    RzDBLabel1 = ui->RzDBLabel1;
    gscc = ui->gscc;
    RzCheckBox1 = ui->RzCheckBox1;
    DBGridEh1 = ui->DBGridEh1;
    RzBitBtn1 = ui->RzBitBtn1;
    RzBitBtn2 = ui->RzBitBtn2;
    RzBitBtn3 = ui->RzBitBtn3;
    RzMenuButton1 = ui->RzMenuButton1;
    ADOQc = new RowsModel(this);
    ADOQc->setObjectName(QStringLiteral("ADOQc"));

    // a check box that shows, never changes
    RzCheckBox1->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The mouse attribute does not stop the keyboard, so focus is refused as well; otherwise Space
    // could toggle the box.
    RzCheckBox1->setFocusPolicy(Qt::NoFocus);
    // Qt shows the special text while the value equals the minimum. The minimum, 1900-01-01 00:00,
    // therefore stands for "no date" and displays as blank; showHeader relies on this.
    DateTimePicker2->setSpecialValueText(QStringLiteral(" "));
    DateTimePicker2->setMinimumDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    DateTimePicker2->setDateTime(DateTimePicker2->minimumDateTime());
    for (QLineEdit* e : {yfjine, zk, sfjine, qita})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    DBGridEh1->setReadOnly(true);
    DBGridEh1->setModel(ADOQc);
    DBGridEh1->setLayoutSection(QString());
    DBGridEh1->hideStandardMenuEntries();
    N1 = new QAction(QStringLiteral("保存布局"), this);
    N1->setObjectName(QStringLiteral("N1"));
    DBGridEh1->addMenuAction(N1);

    // Owned by the dialog, because setMenu does not take ownership of the menu.
    m_exportMenu = new QMenu(this);
    m_exportMenu->setObjectName(QStringLiteral("pmword"));
    QAction* excel = m_exportMenu->addAction(QStringLiteral("excel格式"));
    QAction* word = m_exportMenu->addAction(QStringLiteral("word 格式"));
    QAction* jpg = m_exportMenu->addAction(QStringLiteral("jpg  格式"));
    excel->setObjectName(QStringLiteral("excel1"));
    word->setObjectName(QStringLiteral("word1"));
    jpg->setObjectName(QStringLiteral("jpg1"));
    RzMenuButton1->setMenu(m_exportMenu);

    new FormActivation(this, [this] { guarded([&] { FormActivate(); }); });
    connect(N1, &QAction::triggered, this, [this] { guarded([&] { N1Click(); }); });
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { guarded([&] { RzBitBtn1Click(); }); });
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { guarded([&] { RzBitBtn2Click(); }); });
    connect(RzBitBtn3, &QPushButton::clicked, this, [this] { guarded([&] { RzBitBtn3Click(); }); });
    connect(excel, &QAction::triggered, this, [this] { guarded([&] { exportReport(ReportHost::ExportKind::Excel); }); });
    // The three entries share exportReport and differ in the kind alone; the word entry asks for
    // RTF.
    connect(word, &QAction::triggered, this, [this] { guarded([&] { exportReport(ReportHost::ExportKind::Rtf); }); });
    connect(jpg, &QAction::triggered, this, [this] { guarded([&] { exportReport(ReportHost::ExportKind::Jpeg); }); });
    FormLook::showBanner(Image1);
}

TB_xx_frm::~TB_xx_frm() { delete ui; }

void TB_xx_frm::setBannerTitle(const QString& title) { bannerTitle->setText(title); }

// A caption label is named "lbl" plus the control's name, with two exceptions: DateTimePicker2
// uses lblriqi and RzDBLabel1 uses lblqkjine. When no such label exists the call does nothing.
void TB_xx_frm::setCaptionOf(const QString& controlName, const QString& caption)
{
    const QString name = controlName == QLatin1String("DateTimePicker2") ? QStringLiteral("riqi")
        : controlName == QLatin1String("RzDBLabel1")                     ? QStringLiteral("qkjine")
                                                                          : controlName;
    if (auto* l = findChild<QLabel*>(QStringLiteral("lbl") + name))
        l->setText(caption);
}

QWidget* TB_xx_frm::control(const QString& name) const
{
    // findChild takes a null name as "any", so without this check an unnamed request could return
    // an unrelated widget.
    if (name.isEmpty())
        return nullptr;
    return findChild<QWidget*>(name);
}

void TB_xx_frm::setHeaderBindings(const QList<QPair<QString, QString>>& controlToField) { m_bindings = controlToField; }

void TB_xx_frm::setLineColumns(const GridColumns& columns) { ADOQc->setColumns(columns); }

// An empty template hides preview, design and export together; the handlers test for it again
// before they call ReportHost.
void TB_xx_frm::setReportTemplate(const QString& templateFile)
{
    m_template = templateFile;
    const bool on = !templateFile.isEmpty();
    RzBitBtn1->setVisible(on);
    RzBitBtn3->setVisible(on);
    RzMenuButton1->setVisible(on);
}

bool TB_xx_frm::loadHeader(const QString& selectSql, const QVariantList& binds)
{
    QSqlQuery q = dm().OpenTempQuery(selectSql, binds);
    // The field names come from the result's record, not from a row, so they are known even when
    // the query finds nothing.
    const QSqlRecord rec = q.record();
    QVariantMap row;
    QStringList fields;
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    // Just the first row is read; further rows are ignored.
    const bool found = q.next();
    if (found)
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i), q.value(i));
    q.finish();
    // Also called when no row was found: the empty map then clears the bound controls left from an
    // earlier record.
    showHeader(row, fields);
    return found;
}

void TB_xx_frm::showHeader(const QVariantMap& header, const QStringList& fieldOrder)
{
    m_header = header;
    // A QVariantMap sorts its keys, so the SELECT order survives only through fieldOrder. The
    // sorted keys are the fallback.
    m_headerFields = fieldOrder.isEmpty() ? header.keys() : fieldOrder;
    for (const auto& [name, field] : std::as_const(m_bindings)) {
        const QVariant v = header.value(field);
        QWidget* w = control(name);
        if (auto* dt = qobject_cast<QDateTimeEdit*>(w)) {
            const QDateTime when = DateUtil::dateTimeFromDb(v);
            // A missing or unreadable date becomes the minimum, which the picker shows as blank.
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
        // The control may be an edit or a label. A name that matches no widget leaves w null, both
        // casts fail and the binding is skipped.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(text);
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(text);
    }
}

void TB_xx_frm::loadLines(const QString& selectSql, const QVariantList& binds)
{
    QSqlQuery q = dm().OpenTempQuery(selectSql, binds);
    const QSqlRecord rec = q.record();
    // Kept apart from the rows because each row is a sorted map and loses the order of the SELECT;
    // linesDataset needs that order.
    m_lineFields.clear();
    for (int i = 0; i < rec.count(); ++i)
        m_lineFields << rec.fieldName(i);
    QList<QVariantMap> rows;
    while (q.next()) {
        QVariantMap row;
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i), q.value(i));
        rows << row;
    }
    q.finish();
    ADOQc->setRows(rows);
}

ReportDataset TB_xx_frm::headerDataset() const
{
    ReportDataset ds;
    ds.name = ReportNames::Header;
    QVariantList row;
    for (const QString& f : m_headerFields) {
        // An alias changes the name the report sees, while the value is still looked up under the
        // query's own field name.
        ds.fields << m_aliases.value(f, f);
        row << m_header.value(f);
    }
    // Without a header the dataset keeps its field names but has no row.
    if (!m_header.isEmpty())
        ds.rows << row;
    return ds;
}

ReportDataset TB_xx_frm::linesDataset() const
{
    ReportDataset ds;
    ds.name = ReportNames::Lines;
    ds.fields = m_lineFields;
    for (const QVariantMap& r : ADOQc->allRows()) {
        QVariantList row;
        // Values are added in the order of ds.fields, so position i in a row belongs to field i.
        // All queried fields go in, whichever columns the grid displays.
        for (const QString& f : std::as_const(ds.fields))
            row << r.value(f);
        ds.rows << row;
    }
    return ds;
}

QList<ReportDataset> TB_xx_frm::reportDatasets() const { return {headerDataset(), linesDataset()}; }

ReportVariables TB_xx_frm::reportVariables() const { return shopReportVariables(); }

void TB_xx_frm::FormActivate() { DBGridEh1->restoreLayoutFromStore(); }

void TB_xx_frm::N1Click() { DBGridEh1->saveLayoutToStore(); }

void TB_xx_frm::RzBitBtn1Click()
{
    // The datasets are built at the click, so the report gets what was loaded last.
    if (!m_template.isEmpty())
        ReportHost::current().previewReport(m_template, reportDatasets(), reportVariables(), this);
}

void TB_xx_frm::RzBitBtn3Click()
{
    if (!m_template.isEmpty())
        ReportHost::current().designReport(m_template, reportDatasets(), reportVariables(), this);
}

void TB_xx_frm::exportReport(ReportHost::ExportKind kind)
{
    if (!m_template.isEmpty())
        ReportHost::current().exportReport(m_template, reportDatasets(), reportVariables(), kind, this);
}

// Closes the dialog with the Rejected result.
void TB_xx_frm::RzBitBtn2Click() { reject(); }
