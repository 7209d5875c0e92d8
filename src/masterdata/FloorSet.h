#pragma once
#include <QString>

// The conversion unit of special models (setting floor/guige). It may change only while no
// special-model row exists (table floor).
namespace FloorSet {
// The stored setting as the edit shows it; empty when there is none.
QString current();
// The refusal for storing text, empty when it may be stored.
QString refusal(const QString& text);
// Stores the number; returns the refusal instead when refused, "保存失败" when the settings file
// could not be written.
QString save(const QString& text);
}
