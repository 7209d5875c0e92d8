#pragma once
#include <QMap>
#include <QStringList>
#include <functional>

// Every row of every table of the shop's database (Db::tables(), less those left out), to tell
// "every table as before" and what a posting changed.
class ShopSnapshot {
public:
    static ShopSnapshot take(const QStringList& leftOut = {});
    // Rows only in this snapshot ("+table|cells") and only in the other ("-table|cells"), table
    // by table; empty when both hold the same rows.
    QStringList differencesFrom(const ShopSnapshot& before) const;

private:
    QMap<QString, QStringList> m_tables;
};

// The checks every posting service owes, on the running data module's database:
//   post         writes exactly the expected rows (added(), removed(), changedTables());
//   remove       leaves every table as before the post;
//   a failure    at the last write the post makes (a trigger raising just before it) makes the
//                post fail and changes nothing.
// post() stores the document and returns its number, throwing on a refusal or a failed
// statement; remove(number) is its inverse. Tables a removal is allowed to keep changed (a
// numbering table that only grows) are left out of every comparison.
class PostingHarness {
public:
    struct Posting {
        std::function<QString()> post;
        std::function<void(const QString& number)> remove;
    };
    explicit PostingHarness(Posting posting, QStringList leftOut = {});

    // Posts once, recording the state before, every write (table and kind, in order) and the
    // rows it left changed. Returns the number.
    QString post();
    QStringList writes() const { return m_writes; }   // "INSERT jfmx", "UPDATE khinfo" ...
    QStringList changedTables() const;
    QStringList added(const QString& table) const;    // rows the post left in the table (cells)
    QStringList removed(const QString& table) const;  // rows it took away or changed (old cells)

    // Removes the posted document; the differences from the state before the post (empty: every
    // table as before).
    QStringList removeAndCompare();

    // From the state before the post (call after removeAndCompare()), posts again with the last
    // write of the first post failing. (An upsert fires the insert trigger also when it turns
    // into an update, so after an upsert into the same table the failure may come a write
    // earlier; it still lands inside the post.) Returns what is wrong: "post did not fail" or the
    // differences from the state before (empty: the post failed and changed nothing). The
    // failure's text goes to *error.
    QStringList failAtLastWrite(QString* error = nullptr);

    // From the current state, posts with a failure raised just before one write ("UPDATE kc":
    // the occurrence-th write of that kind to that table, counted from 0). Returns what is wrong,
    // as failAtLastWrite() does; a transaction left open is wrong too.
    QStringList failAt(const QString& write, int occurrence = 0, QString* error = nullptr);

    // After a failed post (the state as before it), posts again: returns how the rows it changed
    // differ from those of the first post (whose number is read as the new one's); empty when
    // the retry wrote exactly what the first post wrote. The new number is the harness's.
    QStringList retry();

    // From the current state, runs an action that must be refused (throw): returns "not refused"
    // or the differences from the state before (empty: refused and nothing changed); the
    // refusal's text goes to *message. A transaction left open is wrong too.
    static QStringList refused(const std::function<void()>& action, const QStringList& leftOut = {},
                               QString* message = nullptr);

private:
    QStringList changedRows(char sign, const QString& table) const;

    Posting m_posting;
    QStringList m_leftOut;
    ShopSnapshot m_before;
    QStringList m_changes;   // differences after the post
    QStringList m_writes;
    QString m_number;
};
