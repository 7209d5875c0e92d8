#pragma once
#include <QValidator>

// Validator of money, price, discount and quantity edits: digits and at most one decimal
// point, at most `decimals` digits after it, no sign, no other character. It judges the whole
// text, so pasted text is held to the same rule as typed keys (blanks around a pasted number
// are dropped). An empty text is accepted: such edits read empty as 0 (Money::fromText).
// At most 12 digits before the point keep amounts within what the program can write in words.
class DecimalValidator : public QValidator {
    Q_OBJECT
public:
    explicit DecimalValidator(QObject* parent = nullptr, int decimals = 2, int maxWholeDigits = 12);

    State validate(QString& input, int& pos) const override;

    int decimals() const { return m_decimals; }

private:
    int m_decimals;
    int m_maxWholeDigits;
};
