#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// A resource library beside the program: a Qt binary resource file (.rcc) whose entries are
// stored as <type>/<name>, the types being BITMAP, FILE (PNG data) and TEXT (name=value lines).
// The library holds data only; it is opened, read and released again.
class ResourceLibrary {
public:
    // fileName is the bare name of the library in the program's folder ("ResIntf.rcc").
    explicit ResourceLibrary(const QString& fileName);
    ~ResourceLibrary();
    ResourceLibrary(const ResourceLibrary&) = delete;
    ResourceLibrary& operator=(const ResourceLibrary&) = delete;

    QString fileName() const { return m_fileName; }
    QString path() const;
    bool exists() const;

    // Throws AppError "程序依赖的文件: "x" 没有找到" when the file is not there.
    void requireExists() const;
    // Throws AppError "不能加载文件: "x", 可能文件已经损坏" when it is no resource file.
    void load();
    void release();
    bool isLoaded() const { return !m_root.isEmpty(); }

    // The bytes of one resource (a copy that outlives release()); throws AppError when it is
    // missing or empty.
    QByteArray data(const QString& type, const QString& name) const;
    bool contains(const QString& type, const QString& name) const;

private:
    QString resourcePath(const QString& type, const QString& name) const;

    QString m_fileName;
    QString m_root;
};

// The name=value text lists the libraries carry.
namespace ResourceText {
// Bytes of a TEXT resource as lines (UTF-8, or GB18030 for texts written by older tools).
QStringList lines(const QByteArray& bytes);
// Value of the first line "key=..." (key compared without regard to case); empty when absent.
QString value(const QStringList& lines, const QString& key);
}
