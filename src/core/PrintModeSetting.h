#pragma once
#include <QString>

// After a document is saved it is printed according to a per-form mode kept in data/sys.ini,
// section "printshow", key = the document form's module name ("xs_xs_pas"), default 0.
namespace PrintModeSetting {

enum class Decision { Ask, Preview, None };

// 0 ask first, 1 preview at once, any other value (2 "不打印", -1 nothing chosen) no print.
inline Decision decisionOf(int value)
{
    return value == 0 ? Decision::Ask : value == 1 ? Decision::Preview : Decision::None;
}

int read(const QString& key);                     // default 0
bool write(const QString& key, int value);        // false when the file could not be written
inline Decision decision(const QString& key) { return decisionOf(read(key)); }

inline QString section() { return QStringLiteral("printshow"); }
}
