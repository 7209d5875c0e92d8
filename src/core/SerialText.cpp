#include "SerialText.h"

#include "AppError.h"

namespace SerialText {

bool isOneLine(const QString& serial)
{
    for (const QChar c : serial) {
        if (c == QLatin1Char('\t'))
            continue;
        switch (c.category()) {
        case QChar::Other_Control:         // C0 and C1 controls: CR, LF, NUL, NEL ...
        case QChar::Separator_Line:        // U+2028
        case QChar::Separator_Paragraph:   // U+2029
            return false;
        default:
            break;
        }
    }
    return true;
}

void requireOneLine(const QString& serial)
{
    if (!isOneLine(serial))
        throw AppError(NotOneLineRefusal);
}
}
