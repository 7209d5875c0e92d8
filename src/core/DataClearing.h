#pragma once
#include <QString>
#include <QStringList>

// Emptying parts of the database: everything, the business data, or the business data
// behind the access code. Each clearing runs in one transaction: all or nothing.
namespace DataClearing {
// The tables of the documents: every kind's header, lines and shared lines and the tables kept
// under their numbers (ledgers, journal, points, unit history, summaries' work tables). The
// document layer installs them at the start (installLayerHooks), from its kinds.
QStringList& documentTables();

// Table lists in the order of deletion: the documents' tables, then the other business data (and
// for everything the master data first). Each throws AppError while the documents' tables are
// not installed: no clearing runs without them.
QStringList allTables();        // "清除数据"
QStringList businessTables();   // "保留基本数据"
QStringList hiddenTables();     // the hidden clearing

// Options of the "保留基本数据" dialog.
struct Options {
    bool clearStock = false;            // delete the stock rows instead of zeroing them
    bool supplierReceivable = false;    // gy.qiankuanje = 0
    bool supplierPayable = false;       // gy.yucunje = 0
    bool supplierSettled = false;       // gy.jiesuanje = 0
    bool customerReceivable = false;    // khinfo.qiankuanje = 0
    bool customerPayable = false;       // khinfo.yucunje = 0
    bool customerSettled = false;       // khinfo.jiesuanje = 0
};

// Empties the tables of the list in order, inside the caller's transaction (or one of its
// own). Tables the database does not hold are skipped. Login users whose marker qx is set
// stay, with their passwords blanked; the grants of removed users go with them.
void clearTables(const QStringList& tables);

// The three clearings. Each commits or throws; after a commit setting db/modify is 0.
void clearAll();
void clearBusiness(const Options& options);
void clearHidden();

// The access code of the hidden clearing: a salted hash in the settings (section and key
// below). A plain value put there by hand is replaced by its hash the first time it is read.
inline QString codeSection() { return QStringLiteral("MainForm_frm"); }
inline QString codeKey() { return QStringLiteral("qccode"); }
bool hiddenClearingAvailable();
bool checkAccessCode(const QString& typed);
void setAccessCode(const QString& code);   // empty: the hidden clearing becomes unavailable

inline QString rightKey() { return QStringLiteral("MainForm_frm_N7"); }
inline QString doneText() { return QStringLiteral("清除完成"); }
inline QString busyText() { return QStringLiteral("正在清除数据......"); }
}
