#pragma once
#include "core/TdmLookups.h"

#include <QTemporaryDir>
#include <memory>

// The run state (start, whole-file check) stays out of this header, which nearly every test
// includes: a test that starts the data module again or reads its run state includes core/Tdm.h.
class Tdm;

// A temporary program folder with a fresh shop database (made by the schema code),
// the default settings file, and a started data module. From the first TestEnv on, the process's
// database connections write without syncing to the disk (test folders are thrown away).
class TestEnv {
public:
    explicit TestEnv(bool withDatabase = true, bool withIni = true);
    ~TestEnv();

    QString root() const { return m_dir.path(); }
    QString path(const QString& relative) const;
    Tdm& data();
    bool started() const { return m_started; }

    // Restarts the data module (a new run of the program). A template only so that its result,
    // Tdm::StartResult, is named where the caller has included core/Tdm.h.
    template <class Run = Tdm>
    typename Run::StartResult restart()
    {
        Run& run = static_cast<Run&>(renew());
        const auto r = run.start();
        m_started = r == Run::StartResult::Ok;
        return r;
    }

    // The checkout the tests were built from (templates, resources, test data).
    static QString sourceDir();
    // The build folder: files made at build time lie in its program/ folder.
    static QString buildDir();

private:
    // A new data module in place of the old one (closed first), not started.
    Tdm& renew();

    QTemporaryDir m_dir;
    std::unique_ptr<Tdm> m_dm;
    bool m_started = false;
};
