#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QApplication;
class Tdm;

// How long the window stands still where the user waits for it: the longest the GUI thread's
// event loop went without turning (a 5 ms timer notes the longest gap between its ticks), each
// in a fresh process of the program. From the login accepted until the main window is up and
// drawn and the start's work behind it is done (the whole-file check's verdict taken); and the
// stock view's first load, from the click until its first screen is drawn with its footer, with
// the file in the system's page cache and without it. There is no bare figure: the goal is the
// window's own.
namespace BenchWindows {
struct Figure {
    QString measure;
    double ms = -1;       // the median of the runs' longest stand-stills
    double limit = 200;   // the goal, ms
    QString note;
};

QList<Figure> figures(const QString& folder, int runs, const std::function<bool(const QString&)>& wanted);

// The figures as rows of the benchmark's table (a row type with measure and target, ms, goal,
// limit and note).
template <class Row>
QList<Row> rows(const QString& folder, int runs, const std::function<bool(const QString&)>& wanted)
{
    QList<Row> out;
    for (const Figure& f : figures(folder, runs, wanted)) {
        Row r{f.measure, QStringLiteral("< %1 ms").arg(f.limit)};
        r.ms = f.ms;
        r.goal = Row::Goal::Below;
        r.limit = f.limit;
        r.note = f.note;
        out << r;
    }
    return out;
}

// The program started as for a probe in a fresh process: the data module (its whole-file check
// done), the administrator, every form registered. cold: then the file is dropped from the
// system's page cache, as after a reboot (the check read all of it); a file system that keeps the
// pages gives a warm figure, said on stderr, not failed.
void startAsProbe(Tdm& data, const QString& folder, bool cold);

// A probe of these figures, run in a child process: its exit code, or nothing when args name none.
//   --window-probe usable FOLDER             (the login accepted, to the main window usable)
//   --window-probe stock FOLDER warm|cold    (the stock view's first load)
std::optional<int> probe(QApplication& app, const QStringList& args);
}
