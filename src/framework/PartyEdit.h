#pragma once
#include <QLineEdit>

// The edit of a chosen master record (customer, supplier, warehouse, salesperson, account):
// the text is the record's name, the code is kept beside it (shown as the tool tip), and
// the customer edit also carries the wholesale price tier (0 retail, 1 to 4).
// Whether a party was chosen is hasParty(), never the text alone: a typed text with no
// chosen record has no code.
class PartyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PartyEdit(QWidget* parent = nullptr);

    QString code() const { return m_code; }
    bool hasParty() const { return !m_code.isEmpty(); }
    int tier() const { return m_tier; }

    // Fills the edit with a chosen record (the text change is signalled as usual).
    void setParty(const QString& code, const QString& name, int tier = 0);
    // Empties text, code and tier.
    void clearParty();
    // Forgets the chosen record but keeps what was typed.
    void clearCode();
    void setCode(const QString& code);
    void setTier(int tier) { m_tier = tier; }

signals:
    void partyChanged(const QString& code);

private:
    QString m_code;
    int m_tier = 0;
};
