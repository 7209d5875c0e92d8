#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class RawPrinter;

// The receipt printer: mode 0 sends raw bytes to the printer queue as one job titled
// "Pellum POS Printer", mode 1 captures each written text as an entry; any other mode writes
// nothing. Lives for one receipt: BeginDoc, lines, EndDoc.
class TplmPOSPrinter {
public:
    explicit TplmPOSPrinter(const QString& printerName);
    ~TplmPOSPrinter();

    static QString jobTitle() { return QStringLiteral("Pellum POS Printer"); }
    // "无法连接打印机"%s", 请检查打印机是否正常工作!" for that printer.
    static QString cannotConnect(const QString& printerName);

    quint8 Mode = 0;
    void SetPrinterName(const QString& name) { m_printerName = name; }
    QString PrinterName() const { return m_printerName; }
    bool Printing() const { return m_printing; }

    void BeginDoc();                        // mode 0: throws AppError when the printer cannot be opened
    void PrintLine(const QByteArray& text); // only while printing; mode 0 adds one LF
    void FeedLines(quint8 count);           // count lines of one blank
    bool WriteRawText(const QByteArray& text);
    void EndDoc();                          // mode 0: ends the job; throws AppError when the queue refused it
    QList<QByteArray>& CapturedLines();

private:
    QString m_printerName;
    bool m_printing = false;
    std::unique_ptr<RawPrinter> m_raw;
    std::unique_ptr<QList<QByteArray>> m_captured;
};
