/*
 * Runs raw print jobs as a strict sequence of begin, any number of writes, then end, either
 * through CUPS or into memory. Both kinds keep the state of one current job, and write and end
 * return false when none is open. Callers get their printer from create(), which asks the
 * installed factory first. A CUPS job that was begun but never ended is cancelled when its printer
 * object is destroyed.
 */
#include "RawPrinter.h"

#include <cups/cups.h>

namespace {
RawPrinter::Factory& factory()
{
    static RawPrinter::Factory f;
    return f;
}
}

std::unique_ptr<RawPrinter> RawPrinter::create()
{
    if (factory())
        return factory()();
    return std::make_unique<CupsRawPrinter>();
}

void RawPrinter::setFactory(Factory f) { factory() = std::move(f); }

// --- CUPS ---

CupsRawPrinter::~CupsRawPrinter()
{
    if (m_open)
        cupsCancelJob2(CUPS_HTTP_DEFAULT, m_printer.constData(), m_job, 0);
}

void CupsRawPrinter::fail(const QString& what)
{
    // The CUPS text describes the latest call, so this must run before any further CUPS call.
    m_error = what + QStringLiteral(": ") + QString::fromUtf8(cupsLastErrorString());
}

bool CupsRawPrinter::begin(const QString& printer, const QString& title)
{
    m_error.clear();
    m_printer = printer.toUtf8();
    // Only ever a destination CUPS itself knows; the name is never used as a path or command.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, m_printer.constData(), nullptr);
    // A blank name is refused even if CUPS offers a destination for it.
    if (!dest || printer.trimmed().isEmpty()) {
        cupsFreeDests(dest ? 1 : 0, dest);
        m_error = QStringLiteral("no such printer");
        return false;
    }
    cupsFreeDests(1, dest);
    m_job = cupsCreateJob(CUPS_HTTP_DEFAULT, m_printer.constData(), title.toUtf8().constData(), 0, nullptr);
    if (m_job == 0) {
        fail(QStringLiteral("cupsCreateJob"));
        return false;
    }
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, m_printer.constData(), m_job, title.toUtf8().constData(),
                          CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        // The error is recorded before the cancel, which would replace the CUPS text. The cancel
        // is done here because m_open is still false, so the destructor would leave the job
        // queued.
        fail(QStringLiteral("cupsStartDocument"));
        cupsCancelJob2(CUPS_HTTP_DEFAULT, m_printer.constData(), m_job, 0);
        return false;
    }
    m_open = true;
    return true;
}

bool CupsRawPrinter::write(const QByteArray& bytes)
{
    if (!m_open)
        return false;
    // A failed write leaves m_open set, so the caller may simply drop the object and the
    // destructor cancels the partial job.
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE) {
        fail(QStringLiteral("cupsWriteRequestData"));
        return false;
    }
    return true;
}

bool CupsRawPrinter::end()
{
    if (!m_open)
        return false;
    // Cleared before finishing, so the destructor does not cancel the job afterwards, whatever the
    // result.
    m_open = false;
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, m_printer.constData()) != IPP_STATUS_OK) {
        fail(QStringLiteral("cupsFinishDocument"));
        return false;
    }
    return true;
}

QStringList CupsRawPrinter::destinations() const
{
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    // Entries with an instance are saved option sets of a queue already listed by its plain name,
    // so they are skipped.
    for (int i = 0; i < n; ++i)
        if (!dests[i].instance)
            names << QString::fromUtf8(dests[i].name);
    cupsFreeDests(n, dests);
    return names;
}

// --- capture ---

bool CaptureRawPrinter::begin(const QString& printer, const QString& title)
{
    if (!m_shared->printers.contains(printer)) {
        m_error = QStringLiteral("no such printer");
        return false;
    }
    // Starting again without end() discards the unfinished job; only end() copies a job to the
    // shared list.
    m_job = Job{printer, title, {}};
    return true;
}

bool CaptureRawPrinter::write(const QByteArray& bytes)
{
    if (!m_job)
        return false;
    m_job->bytes += bytes;
    return true;
}

bool CaptureRawPrinter::end()
{
    if (!m_job)
        return false;
    m_shared->jobs.append(*m_job);
    m_job.reset();
    return true;
}
