#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

// The finance figures of the benchmark: a payment on account through PartyMoney::pay beside the
// same rows by prepared statements, and the first screens of the account journal and of a
// customer's ledger beside the statements their lists run.
struct FinanceFigure {
    FinanceFigure(const QString& m, const QString& t) : measure(m), target(t) {}
    QString measure, target;
    double ms = -1, bare = -1;
    double belowMs = 0;     // a target in milliseconds, or
    double ratio = 0;       // a target as a ratio to the bare SQL
    QString bareIs;         // what the bare SQL runs
    QString note;
};
QList<FinanceFigure> financeFigures(int runs, const QDate& day, const std::function<bool(const QString&)>& wanted);
