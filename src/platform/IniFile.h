#pragma once
#include <QString>
#include <QStringList>
#include <QList>
#include <QPair>

// The settings files (data/sys.ini, code/sys.ini, dxSet.ini ...): case-insensitive sections
// and keys, UTF-8, every write reaches the disk at once (temporary file, then rename).
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(const QString& path);

    void setPath(const QString& path);   // binds and loads; a missing file reads as empty
    QString path() const { return m_path; }
    bool isBound() const { return !m_path.isEmpty(); }
    void reload();

    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    int readInteger(const QString& section, const QString& key, int def = 0) const;
    double readFloat(const QString& section, const QString& key, double def = 0) const;
    bool readBool(const QString& section, const QString& key, bool def = false) const;

    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;
    QList<QPair<QString, QString>> sectionValues(const QString& section) const;
    bool deleteKey(const QString& section, const QString& key);
    bool eraseSection(const QString& section);

    // Whether the last write reached the disk.
    bool lastWriteOk() const { return m_lastWriteOk; }

    static bool parseBool(const QString& text, bool def);

private:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> values;
    };
    int findSection(const QString& name) const;
    int keyIndex(int section, const QString& key) const;   // -1 when absent (also for section -1)
    void put(int section, const QString& key, const QString& value);
    bool save();

    QString m_path;
    QList<Section> m_sections;
    bool m_lastWriteOk = true;
};
