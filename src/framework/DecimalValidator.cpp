#include "DecimalValidator.h"

#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/TypedNumber.h"

#include <QLineEdit>

DecimalValidator::DecimalValidator(QObject* parent, int decimals, int maxWholeDigits, Sign sign)
    : QValidator(parent), m_decimals(decimals), m_maxWholeDigits(maxWholeDigits), m_sign(sign)
{
    // The edit reports every text it did not take, its program's setText included; only text
    // that was no number is named, and only while the edit has the focus: keys, an input
    // method and paste reach the focused edit, while stored values loaded into a dialog are
    // judged by the reader at the save.
    if (auto* edit = qobject_cast<QLineEdit*>(parent))
        connect(edit, &QLineEdit::inputRejected, this, [this, edit] {
            const QString refused = std::exchange(m_refused, QString());
            if (!refused.isEmpty() && edit->hasFocus())
                guarded([&] { Prompt::show(TypedNumber::refusal(refused)); });
            m_refused.clear();   // judged again while the message was open; that is this text
        });
}

QValidator::State DecimalValidator::validate(QString& input, int& pos) const
{
    m_refused.clear();
    int lead = 0;
    while (lead < input.size() && input.at(lead).isSpace())
        ++lead;
    const QString typed = input.trimmed();
    // Same length as the trimmed text: each full-width character becomes one ASCII character.
    const QString t = TypedNumber::normalised(input);
    if (t != input) {
        input = t;
        pos = qBound(0, pos - lead, int(input.size()));
    }
    if (input.isEmpty())
        return Acceptable;
    // What may still become a number as the user goes on typing.
    if (input == QLatin1String(".") || input == QLatin1String("-") || input == QLatin1String("-.")) {
        if (m_sign == Sign::Unsigned && input.startsWith(QLatin1Char('-')))
            return Invalid;
        return Intermediate;
    }
    if (!TypedNumber::plain(input)) {
        m_refused = typed;
        return Invalid;
    }
    if (m_sign == Sign::Unsigned && input.startsWith(QLatin1Char('-')))
        return Invalid;
    const qsizetype point = input.indexOf(QLatin1Char('.'));
    const qsizetype digitsFrom = input.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype whole = (point < 0 ? input.size() : point) - digitsFrom;
    const qsizetype frac = point < 0 ? 0 : input.size() - point - 1;
    if (whole > m_maxWholeDigits || frac > m_decimals || (point >= 0 && m_decimals == 0))
        return Invalid;
    return Acceptable;
}
