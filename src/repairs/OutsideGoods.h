#pragma once
#include "core/DateUtil.h"
#include "core/DocumentQuery.h"

#include <QDate>
#include <QString>
#include <optional>

// The register of outside goods (wxsp) that professional repairs serve. Each write is one
// transaction; no field is required and a serial may be registered twice.
namespace OutsideGoods {

struct Good {
    QString serial, ownCode, name, pinyin;
    double warranty = 6;   // bxsj
    QDate date;            // djrq
    QString spec, model, unit, colour;
    QString customerCode;  // sxlxr
    QString customerName;  // lxfs: the customer as shown when chosen
    QString remark;
};

// Stores a new good under branch + "WLSP" + counter; returns the code.
QString add(const Good& good);
// Rewrites a good; the stored customer stays unless another one was chosen.
void modify(const QString& code, const Good& good, bool customerChosen);
// Deletes a good; one a repair names (wlspwx.xsbh) is refused with "此商品有相关连接，不能删除".
void remove(const QString& code);
std::optional<Good> load(const QString& code);

// The register (key bianhao, the customer's name as czkh): every good, or those registered in
// the period (both end days).
DocumentQuery::Select list(const std::optional<DateUtil::Range>& period = std::nullopt);
}
