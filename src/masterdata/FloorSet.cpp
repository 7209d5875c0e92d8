/*
 * Reads and saves one number in the settings, the conversion unit for special models. Once the
 * floor table holds a row the number is locked, and save() applies the same refusal() that callers
 * can ask for beforehand.
 */
#include "FloorSet.h"

#include "core/Sql.h"
#include "core/TdmLookups.h"

#include <QLocale>

namespace FloorSet {
namespace {
const QString kSection = QStringLiteral("floor");
const QString kKey = QStringLiteral("guige");
// The value that stood for "no number" in the stored rule: typed in, it is refused as well.
constexpr double kNoNumber = -217;

bool parse(const QString& text, double& value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && value != kNoNumber;
}
}

QString current() { return dm().settings().readString(kSection, kKey); }

// The lock is tested first, so it is reported even when the text is no number.
QString refusal(const QString& text)
{
    if (Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM floor LIMIT 1")))
        return QStringLiteral("您已经添加过特殊型号的商品了。不能在改动换算单位");
    double value = 0;
    if (!parse(text, value))
        return QStringLiteral("请您输入正确的数字");
    return {};
}

QString save(const QString& text)
{
    const QString r = refusal(text);
    if (!r.isEmpty())
        return r;
    double value = 0;
    parse(text, value);
    // Written without exponent and with the fewest digits that keep the value: "2.50" is saved as
    // "2.5".
    if (!dm().settings().writeString(kSection, kKey, QString::number(value, 'f', QLocale::FloatingPointShortest)))
        return QStringLiteral("保存失败");
    return {};
}
}
