/*
 * Turns text into pinyin or initials one character at a time. HzCharToPy maps a single code point
 * by trying ASCII, numbered symbols, full-width forms, Greek and finally the pinyin table;
 * joinParts runs it, or its first-letter variant, over a whole text. A THzSpell object adds a
 * cache on top of these static functions, filled on first read and dropped when the text is set.
 */
#include "HzSpell.h"

#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {
#include "PinyinTable.inc"

// Syllable number of a Chinese character, 0 when the table has none.
int syllableOf(char32_t ch)
{
    if (ch > 0xFFFF)
        return 0;
    const auto* end = std::end(kPinyinRuns);
    // upper_bound finds the first run starting after ch, so the run before it is the only one that
    // can contain ch. This needs kPinyinRuns sorted by first; the length check below then rejects
    // characters in the gap between two runs.
    const auto* run = std::upper_bound(std::begin(kPinyinRuns), end, ch,
                                       [](char32_t c, const PinyinRun& r) { return c < char32_t(r.first); });
    if (run == std::begin(kPinyinRuns))
        return 0;
    --run;
    const char32_t offset = ch - char32_t(run->first);
    if (offset >= run->length)
        return 0;
    return kPinyinOfRun[run->offset + offset];
}

// Numbered symbols: each block holds the numbers 1..count in order.
struct NumberedBlock {
    char32_t first;
    int count;
};
constexpr NumberedBlock kNumbered[] = {
    {0x2170, 10},  // ⅰ..ⅹ
    {0x2488, 20},  // ⒈..⒛
    {0x2474, 20},  // ⑴..⒇
    {0x2460, 10},  // ①..⑩
    {0x3220, 10},  // ㈠..㈩
    {0x2160, 12},  // Ⅰ..Ⅻ
};

// Indexed by greekIndex, so the entries must stay in alphabet order without a slot for final
// sigma.
const char* const kGreek[24] = {"a", "b", "g", "d", "e", "z", "e", "th", "i", "k", "l", "m",
                                "n", "x", "o", "p", "r", "s", "t", "u", "ph", "kh", "ps", "o"};

// Position in the Greek alphabet of the 24 letters GBK holds (no final sigma), or -1.
int greekIndex(char32_t ch)
{
    for (char32_t base : {char32_t(0x391), char32_t(0x3B1)}) {
        const char32_t gap = base + 0x11;  // Ρ/ρ is followed by the unused 0x3A2 / final sigma 0x3C2
        // Letters behind the gap move down by one: ρ (0x3C1) gives 16, while σ (0x3C3) is 18
        // places from α and gives 17, the "s" in kGreek.
        if (ch >= base && ch <= base + 0x18 && ch != gap)
            return int(ch - base) - (ch > gap ? 1 : 0);
    }
    return -1;
}

bool isAsciiLetterOrDigit(char32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// ASCII characters that stay in the result.
bool keptAscii(char32_t c)
{
    if (isAsciiLetterOrDigit(c))
        return true;
    switch (c) {
    case '!': case '"': case '#': case '$': case '%': case '&': case '(': case ')': case '*':
    case '+': case '-': case '.': case ':': case '<': case '>': case '?': case '@': case '[':
    case ']': case '^':
        return true;
    default:
        return false;
    }
}

// Full-width forms that become ASCII: brackets, digits and letters only.
bool keptFullWidth(char32_t ascii)
{
    return isAsciiLetterOrDigit(ascii) || ascii == '(' || ascii == ')' || ascii == '[' || ascii == ']';
}

template <class Part>
QString joinParts(const QString& text, Part part, bool blanks)
{
    QString out;
    // Going through UCS-4 hands a surrogate pair to part as one character instead of two halves.
    for (char32_t ch : QStringView(text).toUcs4()) {
        const QString p = part(ch);
        if (p.isEmpty())
            continue;
        // The blank is added only before a non-empty part that follows another, so skipped
        // characters leave no double, leading or trailing blanks.
        if (blanks && !out.isEmpty())
            out += QLatin1Char(' ');
        out += p;
    }
    return out;
}
}

THzSpell::THzSpell(QObject* parent) : QObject(parent) {}

void THzSpell::setHzText(const QString& text)
{
    m_text = text;
    m_spell.clear();
    m_head.clear();
    // Separate flags are needed because an empty string can be a valid finished result.
    m_spellDone = m_headDone = false;
}

QString THzSpell::HzSpell() const
{
    if (!m_spellDone) {
        m_spell = HzTextToPy(m_text);
        m_spellDone = true;
    }
    return m_spell;
}

QString THzSpell::PyHead() const
{
    if (!m_headDone) {
        m_head = HzTextToPyHead(m_text);
        m_headDone = true;
    }
    return m_head;
}

QString THzSpell::HzCharToPy(char32_t ch)
{
    if (ch < 0x80)
        return keptAscii(ch) ? QString(QChar(char16_t(ch))) : QString();
    for (const NumberedBlock& b : kNumbered) {
        // For example ⅲ (0x2172) lies 2 after 0x2170 and gives "3".
        if (ch >= b.first && ch < b.first + char32_t(b.count))
            return QString::number(int(ch - b.first) + 1);
    }
    if (ch >= 0xFF01 && ch <= 0xFF5E) {
        // Full-width forms run parallel to ASCII from 0x21: Ａ (0xFF21) becomes 0x41, "A".
        const char32_t ascii = ch - 0xFF00 + 0x20;
        return keptFullWidth(ascii) ? QString(QChar(char16_t(ascii))) : QString();
    }
    const int g = greekIndex(ch);
    if (g >= 0)
        return QString::fromLatin1(kGreek[g]);
    const int s = syllableOf(ch);
    // Number 0 means no reading, so entry 0 of the syllable table is not used here.
    return s ? QString::fromLatin1(kPinyinSyllables[s]) : QString();
}

// Applies to mapped text as well as syllables: θ ("th") gives "t" and ⑽ ("10") gives "1".
QString THzSpell::HzCharToPyHead(char32_t ch)
{
    return HzCharToPy(ch).left(1);
}

QString THzSpell::HzTextToPy(const QString& text)
{
    return joinParts(text, &THzSpell::HzCharToPy, true);
}

QString THzSpell::HzTextToPyHead(const QString& text)
{
    return joinParts(text, &THzSpell::HzCharToPyHead, false);
}
