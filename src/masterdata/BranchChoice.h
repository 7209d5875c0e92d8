#pragma once
#include <QList>
#include <QString>

// The one-time choice of which branch this installation is (settings section db).
namespace BranchChoice {
struct Item {
    QString code;
    QString name;
};
struct State {
    QList<Item> items;   // every branch, in stored order
    int selected = -1;   // the item whose name is the stored one, or -1
    bool locked = false; // a choice was saved: it can no longer be changed
};

State load();

// Stores the choice (name, code, lock) and makes the code the run's branch code.
// Refuses without a branch; nothing is written then and the installation stays unlocked.
QString choose(const Item* item);

// The branch this installation stores for its documents (empty before the choice).
Item stored();
}
