#include "InUse.h"

#include "core/Sql.h"
#include "core/TdmLookups.h"

#include <algorithm>

namespace Documents {
namespace {
struct Probe {
    QString table;
    QString column;
};

// The tables and columns that may hold the master's code: the kinds' headers, lines and shared
// lines, then the stock rows, the bundle definitions and the parties' ledgers. Names reach SQL
// text only from the descriptors and this list.
QList<Probe> probesOf(Master master)
{
    QList<Probe> probes;
    for (const Kind* k : all()) {
        for (const CodeColumn& c : k->headerCodes)
            if (c.master == master)
                probes << Probe{k->headerTable, c.column};
        for (const CodeColumn& c : k->lineCodes)
            if (c.master == master)
                probes << Probe{k->lineTable, c.column};
        for (const CodeColumn& c : k->sharedLineCodes) {
            const Probe p{k->sharedLineTable, c.column};
            if (c.master == master && !std::any_of(probes.cbegin(), probes.cend(), [&](const Probe& q) {
                    return q.table == p.table && q.column == p.column;
                }))
                probes << p;
        }
    }
    if (master == Master::Product) {
        probes << Probe{QStringLiteral("kc"), QStringLiteral("spbianhao")};
        // A bundle definition: its assemblies and splits move the stock of every product it names.
        probes << Probe{QStringLiteral("dbsp"), QStringLiteral("sp")} << Probe{QStringLiteral("dbsp"), QStringLiteral("spbianhao")};
    }
    if (master == Master::Warehouse)
        probes << Probe{QStringLiteral("kc"), QStringLiteral("ckbianhao")};
    // A party's ledger: a payment on account names the party without any document of a kind.
    if (master == Master::Customer)
        probes << Probe{QStringLiteral("khhk"), QStringLiteral("khbianhao")};
    if (master == Master::Supplier)
        probes << Probe{QStringLiteral("gyhk"), QStringLiteral("khbianhao")};
    return probes;
}
}

bool codeInUse(Master master, const QString& code)
{
    for (const Probe& p : probesOf(master))
        if (Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(p.table, p.column), {code}))
            return true;
    return false;
}

void installInUseTest() { MasterInUse::test() = &codeInUse; }
}
