/*
 * Holds an ini file in memory as an ordered list of sections with ordered key and value pairs.
 * setPath() loads it through reload(), the read methods answer from memory alone, and a write or
 * an actual deletion changes memory and then rewrites the whole file through save(). Section and
 * key names are matched without regard to case. Changes made to the file by others are seen only
 * after another reload(), and the next save replaces them.
 */
#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>

IniFile::IniFile(const QString& path) { setPath(path); }

void IniFile::setPath(const QString& path)
{
    m_path = path;
    reload();
}

void IniFile::reload()
{
    // Cleared before the file is opened, so a missing or unreadable file leaves no sections and
    // reads give their defaults.
    m_sections.clear();
    QFile f(m_path);
    if (m_path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return;
    QByteArray data = f.readAll();
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    const QString text = QString::fromUtf8(data);
    int current = -1;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Trimming also removes the CR that splitting a CR LF file at '\n' leaves behind.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            // A section heading that occurs twice continues the first section and doesn't create a
            // second one.
            current = findSection(name);
            if (current < 0) {
                m_sections.append({name, {}});
                current = int(m_sections.size()) - 1;
            }
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Skips lines without '=', lines with nothing before it, and values that stand ahead of
        // the first section.
        if (eq <= 0 || current < 0)
            continue;
        // Blanks after '=' stay in the value: "PORT = 4" is stored as key PORT with value " 4".
        // The numeric and boolean readers trim it, readString() does not.
        put(current, line.left(eq).trimmed(), line.mid(eq + 1));
    }
}

int IniFile::keyIndex(int section, const QString& key) const
{
    // Accepting -1 lets callers pass on the result of findSection() unchecked.
    if (section < 0)
        return -1;
    const auto& values = m_sections[section].values;
    for (int i = 0; i < values.size(); ++i)
        if (values[i].first.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void IniFile::put(int section, const QString& key, const QString& value)
{
    const int k = keyIndex(section, key);
    // A repeated key takes the later value but keeps its first position and spelling.
    if (k >= 0)
        m_sections[section].values[k].second = value;
    else
        m_sections[section].values.append({key, value});
}

int IniFile::findSection(const QString& name) const
{
    for (int i = 0; i < m_sections.size(); ++i)
        if (m_sections[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const int s = findSection(section);
    const int k = keyIndex(s, key);
    return k < 0 ? def : m_sections[s].values[k].second;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    const int v = readString(section, key).trimmed().toInt(&ok);
    // The whole text must be a number: "12" gives 12, while "12a", "4.5", an empty value or one
    // beyond the int range gives def.
    return ok ? v : def;
}

double IniFile::readFloat(const QString& section, const QString& key, double def) const
{
    bool ok = false;
    const double v = readString(section, key).trimmed().toDouble(&ok);
    return ok ? v : def;
}

// Compares trimmed, lower-case text with fixed lists. Other text, such as "2" or an empty value,
// gives def and not false.
bool IniFile::parseBool(const QString& text, bool def)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("1") || t == QLatin1String("-1") || t == QLatin1String("true")
        || t == QLatin1String("yes") || t == QLatin1String("on") || t == QStringLiteral("是"))
        return true;
    if (t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("no")
        || t == QLatin1String("off") || t == QStringLiteral("否"))
        return false;
    return def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    const int s = findSection(section);
    const int k = keyIndex(s, key);
    return k < 0 ? def : parseBool(m_sections[s].values[k].second, def);
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    QString v = value;
    // A line break inside a value would be read back as the start of a new line. Each CR and LF
    // becomes a blank, so "a\r\nb" is stored with two blanks.
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    int s = findSection(section);
    if (s < 0) {
        m_sections.append({section, {}});
        s = int(m_sections.size()) - 1;
    }
    put(s, key, v);
    // The new value stays in memory even when saving fails; the result tells only about the file.
    return save();
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const { return findSection(section) >= 0; }

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return keyIndex(findSection(section), key) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const auto& s : m_sections)
        out << s.name;
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    const int s = findSection(section);
    if (s >= 0)
        for (const auto& kv : m_sections[s].values)
            out << kv.first;
    return out;
}

QList<QPair<QString, QString>> IniFile::sectionValues(const QString& section) const
{
    const int s = findSection(section);
    return s < 0 ? QList<QPair<QString, QString>>{} : m_sections[s].values;
}

bool IniFile::deleteKey(const QString& section, const QString& key)
{
    const int s = findSection(section);
    const int k = keyIndex(s, key);
    // A key that doesn't exist counts as deleted, and the file is not touched.
    if (k < 0)
        return true;
    m_sections[s].values.removeAt(k);
    return save();
}

bool IniFile::eraseSection(const QString& section)
{
    const int s = findSection(section);
    if (s < 0)
        return true;
    m_sections.removeAt(s);
    return save();
}

bool IniFile::save()
{
    // Reset first, so that the early returns below leave the flag at false.
    m_lastWriteOk = false;
    if (m_path.isEmpty())
        return false;
    // Creates the folder when it doesn't exist yet, since opening the file would fail without it.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the real one only on commit, so a failed
    // write leaves the previous contents in place.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray out;
    for (const auto& s : m_sections) {
        // Sections come out in the order held in memory, for example "[COM]", "PORT=4" and an
        // empty line, each ended by CR LF.
        out += '[' + s.name.toUtf8() + "]\r\n";
        for (const auto& kv : s.values)
            out += kv.first.toUtf8() + '=' + kv.second.toUtf8() + "\r\n";
        out += "\r\n";
    }
    f.write(out);
    // commit() also fails when an earlier write did, so the result of write() needs no check of
    // its own.
    m_lastWriteOk = f.commit();
    return m_lastWriteOk;
}
