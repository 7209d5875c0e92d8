#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

// The statistics forms on the shop's latest year: each from "查找" (or "查询") to the drawn first
// screen with its footers (and the summary's chart), beside the bare statements it needs.
struct StatisticsFigure {
    QString measure;
    double ms = -1;
    double bare = -1;
    QString note;
};
QList<StatisticsFigure> statisticsFigures(int runs, const QDate& lastDay,
                                          const std::function<bool(const QString&)>& wanted);
