/*
 * Sends receipt text either to a printer queue or into a list in memory, depending on Mode. Set
 * Mode before BeginDoc, because each later call looks at it again; PrintLine writes nothing
 * outside BeginDoc and EndDoc.
 */
#include "PosPrinter.h"

#include "core/AppError.h"
#include "platform/RawPrinter.h"

TplmPOSPrinter::TplmPOSPrinter(const QString& printerName) { SetPrinterName(printerName); }

// Defined here, where RawPrinter is a complete type, as the unique_ptr member needs for deletion.
TplmPOSPrinter::~TplmPOSPrinter() = default;

QString TplmPOSPrinter::cannotConnect(const QString& printerName)
{
    return QStringLiteral("无法连接打印机\"%1\", 请检查打印机是否正常工作!").arg(printerName);
}

void TplmPOSPrinter::BeginDoc()
{
    if (Mode == 0) {
        m_raw = RawPrinter::create();
        if (!m_raw->begin(m_printerName, jobTitle())) {
            // Dropped before the throw, and m_printing is still false, so later PrintLine calls do
            // nothing.
            m_raw.reset();
            throw AppError(cannotConnect(m_printerName));
        }
    } else if (Mode == 1) {
        CapturedLines().clear();
    }
    m_printing = true;
}

void TplmPOSPrinter::PrintLine(const QByteArray& text)
{
    if (!m_printing)
        return;
    WriteRawText(Mode == 0 ? text + '\n' : text);
}

void TplmPOSPrinter::FeedLines(quint8 count)
{
    for (int i = 0; i < count; ++i)
        PrintLine(QByteArray(" "));
}

bool TplmPOSPrinter::WriteRawText(const QByteArray& text)
{
    if (Mode == 0)
        return m_raw && m_raw->write(text);
    if (Mode == 1) {
        CapturedLines().append(text);
        return true;
    }
    return false;
}

void TplmPOSPrinter::EndDoc()
{
    // Cleared first, so the printer counts as stopped even when ending the job throws.
    m_printing = false;
    if (Mode == 0 && m_raw) {
        const bool ok = m_raw->end();
        m_raw.reset();
        if (!ok)
            throw AppError(cannotConnect(m_printerName));
    }
}

QList<QByteArray>& TplmPOSPrinter::CapturedLines()
{
    if (!m_captured)
        m_captured = std::make_unique<QList<QByteArray>>();
    return *m_captured;
}
