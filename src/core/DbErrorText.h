#pragma once
#include <QString>

class QSqlError;

// The text a user sees for a failed database operation: a Chinese lead, then the engine's own
// words ("数据库操作失败：UNIQUE constraint failed: sp.bianhao"). Without engine words the
// lead stands alone.
QString dbErrorText(const QSqlError& error, const QString& lead = QStringLiteral("数据库操作失败"));
