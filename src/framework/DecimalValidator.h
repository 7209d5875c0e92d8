#pragma once
#include <QValidator>

// Validator of money, price, discount, quantity and points edits, on the one rule of typed
// numbers (core/TypedNumber). It judges the whole text, so pasted text and what an input method
// commits are held to the same rule as typed keys: full-width digits, point and minus become
// their ASCII forms in the edit, blanks around a pasted number are dropped. A number beyond the
// edit's bounds (more decimals or whole digits than it takes, a sign where it takes none) is
// not taken, as a key beyond a maximum length. Text that is no number at all ("100元", "¥5",
// "1 000") is not taken either and, set on a QLineEdit, the focused edit says so at once:
// "“100元”不是有效的数值" - the edit keeps its number, so nothing computed from it changes.
// An empty text is accepted: readers treat a blank as their caller says (TypedNumber).
class DecimalValidator : public QValidator {
    Q_OBJECT
public:
    enum class Sign { Unsigned, Signed };

    // A QLineEdit parent gets the refusal message (through Prompt) when it refuses text.
    explicit DecimalValidator(QObject* parent = nullptr, int decimals = 2, int maxWholeDigits = 12,
                              Sign sign = Sign::Unsigned);

    State validate(QString& input, int& pos) const override;

    int decimals() const { return m_decimals; }

private:
    int m_decimals;
    int m_maxWholeDigits;
    Sign m_sign;
    mutable QString m_refused;   // the text of the last validate that was no number at all
};
