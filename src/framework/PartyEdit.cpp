#include "PartyEdit.h"

PartyEdit::PartyEdit(QWidget* parent) : QLineEdit(parent) {}

void PartyEdit::setCode(const QString& code)
{
    if (code == m_code)
        return;
    m_code = code;
    setToolTip(code);
    emit partyChanged(code);
}

void PartyEdit::setParty(const QString& code, const QString& name, int tier)
{
    m_tier = tier;
    // the code first, so that a change handler reading the edit sees the new record
    setCode(code);
    setText(name);
}

void PartyEdit::clearParty()
{
    m_tier = 0;
    setCode(QString());
    setText(QString());
}

void PartyEdit::clearCode()
{
    m_tier = 0;
    setCode(QString());
}
