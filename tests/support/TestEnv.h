#pragma once
#include "core/Tdm.h"

#include <QTemporaryDir>
#include <memory>

// A temporary program folder with a fresh shop database (made by the schema code),
// the default settings file, and a started data module. From the first TestEnv on, the process's
// database connections write without syncing to the disk (test folders are thrown away).
class TestEnv {
public:
    explicit TestEnv(bool withDatabase = true, bool withIni = true);
    ~TestEnv();

    QString root() const { return m_dir.path(); }
    QString path(const QString& relative) const;
    Tdm& data() { return *m_dm; }
    bool started() const { return m_started; }

    // Restarts the data module (a new run of the program).
    Tdm::StartResult restart();

    // The checkout the tests were built from (templates, resources, test data).
    static QString sourceDir();
    // The build folder: files made at build time lie in its program/ folder.
    static QString buildDir();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Tdm> m_dm;
    bool m_started = false;
};
