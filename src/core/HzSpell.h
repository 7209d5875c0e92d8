#pragma once
#include <QObject>
#include <QString>

// Pinyin of Chinese text: the syllables of a text, or only their initials, by a table lookup
// with one reading per character. Works on the characters GBK knows: Chinese characters read
// by the table; the numbered symbols (①, ⑴, ⒈, ㈠, ⅰ, Ⅰ) become their numbers; full-width
// letters, digits, brackets become ASCII; Greek letters their Latin spelling; a fixed set of
// ASCII characters stays as it is. Everything else, including characters GBK cannot encode,
// contributes nothing.
class THzSpell : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString HzText READ HzText WRITE setHzText)
    Q_PROPERTY(QString HzSpell READ HzSpell)
    Q_PROPERTY(QString PyHead READ PyHead)
public:
    explicit THzSpell(QObject* parent = nullptr);

    QString HzText() const { return m_text; }
    // Writing the text drops both cached results.
    void setHzText(const QString& text);
    // Syllables separated by single blanks; computed on first read and cached.
    QString HzSpell() const;
    // Initials without separator; cached the same way.
    QString PyHead() const;

    // The syllable (or mapped text) of one character, possibly empty.
    static QString HzCharToPy(char32_t ch);
    static QString HzTextToPy(const QString& text);
    // The first character of HzCharToPy, or empty.
    static QString HzCharToPyHead(char32_t ch);
    static QString HzTextToPyHead(const QString& text);

    // The entry the program uses for search codes.
    static QString GetPyHeadOfHz(const QString& text) { return HzTextToPyHead(text); }

private:
    QString m_text;
    mutable QString m_spell;
    mutable QString m_head;
    mutable bool m_spellDone = false;
    mutable bool m_headDone = false;
};
