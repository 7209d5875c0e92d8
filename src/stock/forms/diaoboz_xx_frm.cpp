/*
 * Shows one stored transfer read-only. The constructor fits the general view form to a transfer,
 * then loads the number handed over by the list. The two report methods don't use the grid: each
 * reads the transfer again by number().
 */
#include "diaoboz_xx_frm.h"

#include "diaoboz_frm.h"

#include "core/DocumentNumberSource.h"
#include "stock/TransferQueries.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tdiaoboz_xx_frm::Tdiaoboz_xx_frm(QWidget* parent) : TB_xx_frm(parent)
{
    setObjectName(QStringLiteral("diaoboz_xx_frm"));
    setWindowTitle(QStringLiteral("调拨单查看"));
    setBannerTitle(QStringLiteral("-----调拨单详细信息-----"));
    setCaptionOf(QStringLiteral("ck"), QStringLiteral("调出仓库："));
    setCaptionOf(QStringLiteral("ghshang"), QStringLiteral("调入仓库："));
    // Each pair is an edit's object name and the header field it shows; ghshang, for one, shows
    // czck1, the warehouse the goods went to.
    setHeaderBindings({{QStringLiteral("ck"), QStringLiteral("czck0")},
                       {QStringLiteral("ghshang"), QStringLiteral("czck1")},
                       {QStringLiteral("bianhao"), QStringLiteral("liushuihao")},
                       {QStringLiteral("zbianhao"), QStringLiteral("zddanjuhao")},
                       {QStringLiteral("DateTimePicker2"), QStringLiteral("riqi")},
                       {QStringLiteral("ywy"), QStringLiteral("czywy")},
                       {QStringLiteral("bz"), QStringLiteral("beizhu")}});
    // No money on a transfer.
    for (QWidget* w : std::initializer_list<QWidget*>{yfjine, zk, sfjine, qita, gscc, arrearsLabel, differenceIsDiscount}) {
        // hide() acts on the widget and its children, not on a separate label, so the caption is
        // emptied too.
        setCaptionOf(w->objectName(), QString());
        w->hide();
    }
    lines->setColumns(Tdiaoboz_frm::lineColumns());
    setReportTemplate(QStringLiteral("调拨单.fr3"));
    exportButton->setVisible(false);   // the view prints; it has no export
    designButton->setText(QStringLiteral("打印设计"));
    backButton->setText(QStringLiteral("取消"));
    // Comes last because it fills the bindings and columns set up above.
    open(DocumentNumberSource::numberFor(objectName(), {QStringLiteral("diaoboz_ck_frm")}));
}

void Tdiaoboz_xx_frm::open(const QString& number)
{
    // An empty number skips the database and goes through the same found test as an unknown one.
    const TransferQueries::StoredTransfer t =
        number.isEmpty() ? TransferQueries::StoredTransfer{} : TransferQueries::loadTransfer(number);
    if (!t.found) {
        promptMissing(QStringLiteral("调拨单"), number);
        return;
    }
    showDocument(number, t.header, t.headerFields, QString());
    lines->loadRows(t.lines.sql, t.lines.binds);
}

QList<ReportDataset> Tdiaoboz_xx_frm::reportDatasets() const { return TransferQueries::transferNote(number()).datasets; }

ReportVariables Tdiaoboz_xx_frm::reportVariables() const { return TransferQueries::transferNote(number()).variables; }
