#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class IniFile;

// One column of the receipt's item lines (a Pos_Setting row of kind "PosInvoice").
struct ReceiptColumn {
    qint64 id = 0;            // 0: not stored yet
    double colIndex = 0;
    QString title;
    QString field;            // a field of the till's lines (PosLayout::fieldNames)
    QVariant width;           // bytes of GBK text; kept as stored (any text)
    int align = 0;            // 0 左对齐, 1 右对齐; stored only, every cell is padded on the right
};

namespace PosLayout {

QString invoiceKind();       // "PosInvoice"
// The fields a receipt column can show, in the order the settings dialog offers them.
QStringList fieldNames();

// The rows of the receipt, by ColIndex.
QList<ReceiptColumn> load();
// Writes the dialog's rows in one transaction: removed ids deleted, new rows inserted, the
// others updated.
void save(const QList<ReceiptColumn>& rows, const QList<qint64>& removed);

// Section pos_setting of the settings store.
struct Settings {
    bool printReceipts = false;   // printpos
    QString printer;              // pos: a printer queue name
    QString head;                 // title1
    QString foot;                 // end1
    static Settings read(const IniFile& ini);
    void write(IniFile& ini) const;
};
}
