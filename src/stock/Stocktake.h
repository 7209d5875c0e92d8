#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>

// A stocktake sets one stock row to the counted quantity and records the count in kcpd
// (book quantity, counted quantity, difference, the product's moving-average cost, date).
namespace Stocktake {

struct Count {
    QString productCode;
    QString warehouseCode;
    double counted = 0;
    QDate date;
};

// Records the count and sets the stock row to it, both in one transaction: the book quantity
// (sl1) is read inside it, a missing row counting as 0. The cost and the serials stay as they
// are. Returns the kcpd id. A failure throws (AppError/DbError) and leaves nothing.
qint64 record(const Count& count);

// "盘点保存失败：" + reason.
QString failureText(const QString& reason);

// The detail list: the counts from `first` to `last`, both days included, with the names and
// attributes looked up and zjine = jine x slcha (the value of the gain or loss). Key: id.
QString detailSelect(const QDate& first, const QDate& last, QVariantList& binds);
}
