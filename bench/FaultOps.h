#pragma once
#include "documents/KindId.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ShopRandom;
namespace Documents {
struct Kind;
}

// The postings the fault loops run on a generated shop, each through the program's own services
// as its form posts: a sale, a transfer, a bundle assembly and split, the three loan documents,
// the repairs (registration, record, collection and the deletes of each state), a payment on
// account, a repayment of a sale, other income and expense, the deletes of every kind that puts
// units back (each first refused while a later document moved its unit; in "rename-deletes" the
// unit renamed between the documents, a customer return now and then into another warehouse, the
// last such round held standing; in "buyback-deletes" a phone returned to the supplier, bought
// back, renamed, and a new phone bought under the text it left with, the buy-back's delete refused
// too), the orders of both kinds (saved, saved again, deleted), and the two desks of the race over
// the same units. Every posting is one transaction of its service; a
// loop is killed anywhere.
namespace FaultOps {

// The operations' names, as scripts/faults.sh and txl-faults take them.
const QStringList& names();
bool has(const QString& op);

// The kinds of document an operation posts or deletes: its own, and those it posts through
// another kind's service (a loan conversion's sale, a repayment's sale of sub-fen total).
struct Coverage {
    QString op;
    QList<Documents::KindId> kinds;
};
const QList<Coverage>& coverage();
// "no fault operation posts <name>" for each of the kinds that no operation of the table posts
// or deletes, in the kinds' order; empty when every kind is tried.
QStringList uncovered(const QList<Coverage>& table, const QList<const Documents::Kind*>& kinds);

// The states an operation names: what its loop makes that the shop does not hold otherwise, so
// that kills land around them (a renaming round whose customer return went into another
// warehouse than its sale's, held until the next such round; a phone bought back while another
// unit carries the text it left with, held likewise; the bundle whose component has opening stock
// assembled or split). Each is told by a value of the shop (value()) that moves away from the
// pristine shop's while the state is held. The operation "upgrade" (no loop: the generated shop's
// copies set back and upgraded) names what the generated shop must hold for it, each a count
// that is not 0 when held: a purchase under a number drawn before the return to the supplier of
// the phone it buys back, phones bought back as another product and renamed.
struct NamedState {
    QString op;
    QString name;
    std::function<QString()> value;
};
const QList<NamedState>& namedStates();
// The values of the operation's named states now, in the order of namedStates().
QStringList stateValues(const QString& op);
// The names of the operation's states the shop does not hold against the pristine shop's values
// (stateValues before prepare); empty when it holds every one.
QStringList statesNotHeld(const QString& op, const QStringList& pristine);

// What the loop needs in store before it runs (lends to give back or convert, repairs in the
// state the operation takes them from, the operation's named states, made once through its own
// code), made on the pristine shop.
void prepare(const QString& op);

// One posting of the operation. The race's desks ("race-sale", "race-transfer") take the same
// units: a posting refused because the other desk took a unit first is what the program must do,
// and counts as done (noted on stderr); any other failure throws.
void runOnce(const QString& op, ShopRandom& rnd);
}
