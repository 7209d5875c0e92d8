#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

// The statistics forms on the shop's last year and on every date (全部): each from "查找" (or
// "查询") to the drawn first screen with its footers (and the summary's chart), beside the bare
// statements it needs; and one form's first open in a process of its own (the probe).
struct StatisticsFigure {
    QString measure;
    double ms = -1;
    double bare = -1;
    double limit = 1000;   // the target, ms
    QString bareIs;        // what the bare SQL runs
    QString note;
};

// Every form in this process, repeated runs each.
QList<StatisticsFigure> statisticsFigures(int runs, const QDate& lastDay,
                                          const std::function<bool(const QString&)>& wanted);

// The forms a probe can open: their ids (the catalogue names) and what each shows.
QStringList statisticsProbeForms();
QString statisticsCaption(const QString& form);
// What a form's bare SQL runs.
QString statisticsBareIs(const QString& form);
// One run in this process: the form created, shown, its dates set and "查找" clicked, to the
// drawn first screen (or, bare, the statements it needs); ms. allDates: every date (全部),
// otherwise the shop's last year.
double statisticsProbe(const QString& form, const QDate& lastDay, bool allDates, bool bare);
// The form's first open in this process: created and shown with its own first search on its
// default dates (today), to the drawn first screen (or, bare, the statements of that search); ms.
double statisticsOpenProbe(const QString& form, bool bare);
