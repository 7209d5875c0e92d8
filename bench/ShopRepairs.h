#pragma once
#include "ShopGenerator.h"
#include "repairs/RepairDraft.h"

#include <QDate>
#include <QStringList>

// The generator's repairs, through the repair services: after-sales repairs of units the shop
// sold and professional repairs of outside goods registered for them; parts of ordinary goods
// from stock and of service goods; every settlement case (exact, arrears, credit, a discount);
// some repairs left registered or repaired, some deleted in each state. A random source of its
// own, so the rest of the shop stays as it was generated before. Runs inside the generator's
// transaction: nothing it calls may be refused.
class ShopRepairs {
public:
    explicit ShopRepairs(const ShopSize& size);
    // One repair of the day.
    void make(const QDate& day);

private:
    QString soldSerial();
    void addParts(RepairDraft& d, const QString& warehouse);

    const ShopSize& m_size;
    ShopRandom m_rnd;
    QStringList m_salespeople, m_services;
};
