/*
 * Judges the whole text in one pass by counting digits on each side of the point, after trimming
 * blanks and shifting the cursor to match.
 */
#include "DecimalValidator.h"

DecimalValidator::DecimalValidator(QObject* parent, int decimals, int maxWholeDigits)
    : QValidator(parent), m_decimals(decimals), m_maxWholeDigits(maxWholeDigits)
{
}

QValidator::State DecimalValidator::validate(QString& input, int& pos) const
{
    int lead = 0;
    while (lead < input.size() && input.at(lead).isSpace())
        ++lead;
    const QString trimmed = input.trimmed();
    if (trimmed.size() != input.size()) {
        input = trimmed;
        // "  12.5" with the cursor at 6 has lead 2, so the cursor moves to 4, the end of "12.5".
        // The bound catches a cursor that stood inside the removed blanks.
        pos = qBound(0, pos - lead, int(input.size()));
    }
    if (input.isEmpty())
        return Acceptable;

    int point = -1;
    int whole = 0;
    int frac = 0;
    for (int i = 0; i < input.size(); ++i) {
        const char16_t c = input.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            (point < 0 ? whole : frac) += 1;
        } else if (c == u'.' && point < 0 && m_decimals > 0) {
            point = i;
        } else {
            return Invalid;
        }
    }
    if (frac > m_decimals || whole > m_maxWholeDigits)
        return Invalid;
    if (whole == 0 && frac == 0)
        return Intermediate;  // a lone point
    return Acceptable;
}
