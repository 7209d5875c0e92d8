#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// A raw print job to a named printer queue: the bytes go to the printer untouched (no driver
// formatting). The program uses the CUPS implementation; tests install a capture.
class RawPrinter {
public:
    virtual ~RawPrinter() = default;

    // Starts one raw job with that title on the printer. False (with lastError()) when the
    // printer does not exist or refuses the job.
    virtual bool begin(const QString& printer, const QString& title) = 0;
    virtual bool write(const QByteArray& bytes) = 0;
    // Ends the job; false when the queue did not accept it.
    virtual bool end() = 0;
    virtual QString lastError() const = 0;

    // The printer queues the user can choose from.
    virtual QStringList destinations() const = 0;

    // A new printer of the installed kind (CUPS unless a test installed a factory).
    static std::unique_ptr<RawPrinter> create();
    using Factory = std::function<std::unique_ptr<RawPrinter>()>;
    static void setFactory(Factory factory);   // empty function: CUPS again
};

// Through the local CUPS server: cupsCreateJob, cupsStartDocument with CUPS_FORMAT_RAW.
class CupsRawPrinter : public RawPrinter {
public:
    ~CupsRawPrinter() override;
    bool begin(const QString& printer, const QString& title) override;
    bool write(const QByteArray& bytes) override;
    bool end() override;
    QString lastError() const override { return m_error; }
    QStringList destinations() const override;

private:
    void fail(const QString& what);
    QByteArray m_printer;
    int m_job = 0;
    bool m_open = false;
    QString m_error;
};

// Keeps the jobs in memory (tests, and a look at what would be printed).
class CaptureRawPrinter : public RawPrinter {
public:
    struct Job {
        QString printer, title;
        QByteArray bytes;
    };
    struct Shared {
        QStringList printers;   // the destinations; begin() refuses any other name
        QList<Job> jobs;        // finished jobs
    };
    explicit CaptureRawPrinter(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

    bool begin(const QString& printer, const QString& title) override;
    bool write(const QByteArray& bytes) override;
    bool end() override;
    QString lastError() const override { return m_error; }
    QStringList destinations() const override { return m_shared->printers; }

private:
    std::shared_ptr<Shared> m_shared;
    std::optional<Job> m_job;
    QString m_error;
};
