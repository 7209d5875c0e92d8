#pragma once
#include <QByteArray>
#include <QString>

// Writes a few bytes to a device node (printer port, serial port) as to a file, with no port
// parameters. The program writes under /dev; tests point a writer at a temporary folder.
class PortWriter {
public:
    virtual ~PortWriter() = default;
    // Empty on success, else why the node could not be opened or written.
    virtual QString write(const QString& node, const QByteArray& bytes) = 0;

    static PortWriter& current();
    static void install(PortWriter* writer);   // not owned; nullptr restores the /dev writer
};

// The node is a plain name inside the folder (no separators, never "." or ".."); a node that
// does not exist is reported, never created.
class FilePortWriter : public PortWriter {
public:
    explicit FilePortWriter(QString folder = QStringLiteral("/dev")) : m_folder(std::move(folder)) {}
    QString write(const QString& node, const QByteArray& bytes) override;

private:
    QString m_folder;
};
