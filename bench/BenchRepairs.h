#pragma once
#include <QDate>
#include <QString>

// The benchmark's repair figures on the run's copy of a shop: the record of a repair with three
// parts through Repairs::record and its collection through Repairs::collect, each beside the same
// rows written by prepared statements in one transaction. A registration is made for every run
// (not timed).
namespace BenchRepairs {
struct Timing {
    double ms = -1, bare = -1;   // medians
    QString note;                // why nothing was measured
    QString statements;          // how many statements each ran (BenchLists::compared)
};
Timing record(int runs, const QDate& day);
Timing collect(int runs, const QDate& day);
}
