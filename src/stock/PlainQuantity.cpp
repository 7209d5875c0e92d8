#include "PlainQuantity.h"

#include <QRegularExpression>

namespace PlainQuantity {
std::optional<double> parse(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral("^(?:[0-9]{1,12}(?:\\.[0-9]*)?|\\.[0-9]+)$"));
    const QString t = text.trimmed();
    if (!plain.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}
}
