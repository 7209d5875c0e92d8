#pragma once
#include "GridList.h"
#include "ReportHost.h"
#include "core/ReportData.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPair>
#include <QVariantMap>

class DataGrid;
class QAction;
class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
namespace Ui { class B_xx_frm; }

// Base of the read-only views of one finished document: a header band (party, warehouse,
// numbers, date, salesperson, account), the lines grid, a footer band with the amounts, and
// "返回". The lines grid keeps its saved layout (restored on every activation, "保存布局").
// With a report template the view prints: "打印" (preview), "打印设置" (designer) and "导出"
// (Excel, Word, JPEG), with the header as "frxDBDatasetz" and the lines as "frxDBDatasetc".
//
// A derived view, in its constructor: sets object name, caption and banner title; binds the
// header controls to fields (setHeaderBindings, or bindDocumentHeader for a stored document)
// and the lines' columns (lines->setColumns, e.g. documentLineColumns); finds its document
// number (DocumentNumberSource::numberFor) and shows the header (loadHeader, showHeader or
// showDocument) and lines->loadRows(); sets its template and overrides reportVariables() for
// the template's own variables.
class TB_xx_frm : public QDialog {
    Q_OBJECT
public:
    explicit TB_xx_frm(QWidget* parent = nullptr);
    ~TB_xx_frm() override;

    // Components; the header controls are named after the header fields they usually show.
    QLabel* banner;              // Image1
    QLabel* bannerTitle;
    QLineEdit* ck;               // "仓库："
    QLineEdit* ghshang;          // "供货商：" (the party; relabel with setCaptionOf)
    QLineEdit* bianhao;          // "编号："
    QLineEdit* zbianhao;         // "自编号："
    QDateTimeEdit* dateEdit;     // DateTimePicker2 "日期："
    QLineEdit* ywy;              // "经办人："
    QLineEdit* yfjine;           // "应付金额："
    QLineEdit* zk;               // "折扣："
    QLineEdit* sfjine;           // "实付金额："
    QLineEdit* qita;             // "其它费用："
    QLineEdit* bz;               // "备注：" (read-only unless the view allows editing the remark)
    QLabel* arrearsLabel;        // RzDBLabel1, after "欠款金额："
    QLineEdit* gscc;             // "操作账号：" (filled by the derived view)
    QCheckBox* differenceIsDiscount;   // RzCheckBox1 "差额为优惠", read-only
    DataGrid* grid;              // DBGridEh1, the lines
    GridList* lines;             // the lines, held in memory
    QAction* saveLayoutAction;   // N1 "保存布局"
    QPushButton* printButton;    // RzBitBtn1 "打印"
    QPushButton* backButton;     // RzBitBtn2 "返回"
    QPushButton* designButton;   // RzBitBtn3 "打印设置"
    QPushButton* exportButton;   // RzMenuButton1 "导出"

    // --- set-up by the derived view ---
    void setBannerTitle(const QString& title);
    // Relabels the caption beside a header or footer control ("ghshang" -> "客户：").
    void setCaptionOf(const QString& controlName, const QString& caption);
    // Which header field each control (by object name) shows: {"ck", "czck"},
    // {"bianhao", "liushuihao"}, ... Money controls (yfjine, sfjine, qita, RzDBLabel1) show two
    // decimals, zk its factor, DateTimePicker2 the date. Controls left out stay empty.
    void setHeaderBindings(const QList<QPair<QString, QString>>& controlToField);
    // The view's template in the report folder ("提货单.fr3"): shows the print buttons.
    void setReportTemplate(const QString& templateFile);
    QString reportTemplate() const { return m_template; }
    // Header fields that reach the template under another name ({"czkh", "czkhmc"}).
    void setHeaderAliases(const QMap<QString, QString>& fieldToName) { m_aliases = fieldToName; }
    // The header of a stored document: warehouse czck, party czkh, liushuihao, zddanjuhao, riqi,
    // salesperson czywy, yfjine, zhekou, sfjine, qita, beizhu and the arrears qkjine beside
    // "此单欠款：". The party keeps its caption (relabel with setCaptionOf).
    void bindDocumentHeader();

    // A stored document's lines: the four product columns, the price from priceField, discount,
    // quantity and subtotal (both summed), the view's own columns, then the serials.
    static GridColumns documentLineColumns(const QString& priceField, const GridColumns& beforeSerials = {});
    // Name (with the "合计：" footer), spec, model and colour of the product, under the shop's captions.
    static GridColumns productColumns();

    // --- data ---
    // Reads the header (its first row) and shows it; false when there is none.
    bool loadHeader(const QString& selectSql, const QVariantList& binds = {});
    // Shows a header row the derived view read itself (lookups already joined in).
    void showHeader(const QVariantMap& header, const QStringList& fieldOrder = {});
    // Shows a stored document: its number (empty for none), header, paying account and whether
    // its difference was a discount (chae "优惠").
    void showDocument(const QString& number, const QVariantMap& header, const QStringList& fieldOrder,
                      const QString& accountText);
    // The number of the stored document shown; empty when none was chosen or found.
    const QString& number() const { return m_number; }
    const QVariantMap& header() const { return m_header; }
    const QStringList& headerFields() const { return m_headerFields; }
    // What a view says when it has no document: none chosen ("没有选中要查看的<kind>") or
    // no such number ("<kind><number>不存在").
    static void promptMissing(const QString& kind, const QString& number);

    // The printout's data.
    ReportDataset headerDataset() const;
    virtual QList<ReportDataset> reportDatasets() const;   // header and lines
    virtual ReportVariables reportVariables() const;       // shop name and salesperson
    // The shop's and a printed document's variables, the amounts in words from sfjine and yfjine.
    ReportVariables documentVariables() const;

protected:
    virtual void FormActivate();   // restore the lines grid's layout
    virtual void saveLayout();     // "保存布局"
    virtual void print();          // "打印": preview
    virtual void design();         // "打印设置": designer
    virtual void exportReport(ReportHost::ExportKind kind);   // "导出" entries
    virtual void back();           // "返回"

private:
    QWidget* control(const QString& name) const;
    Ui::B_xx_frm* ui;
    QMenu* m_exportMenu = nullptr;
    QList<QPair<QString, QString>> m_bindings;
    QMap<QString, QString> m_aliases;
    QVariantMap m_header;
    QString m_number;
    QStringList m_headerFields;
    QString m_template;
};
