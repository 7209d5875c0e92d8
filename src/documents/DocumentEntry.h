#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

// What a document form knows and what its line dialogs read and write: the line dialog of a
// sale, return, purchase, transfer ... finds its form by object name in the FormRegistry and
// reads the header through this, never through the form's controls. A line is a map of the
// line table's fields.
class DocumentEntry {
public:
    virtual ~DocumentEntry() = default;

    virtual QString documentNumber() const = 0;
    virtual QString warehouseCode() const = 0;
    virtual QString warehouseName() const = 0;
    virtual QString partyCode() const = 0;      // customer or supplier
    virtual QString partyName() const = 0;
    virtual int priceTier() const = 0;          // 0 retail, 1 to 4 wholesale class
    virtual QString salespersonCode() const = 0;
    // Only forms that have one (the sales desk: "零售" / "批发").
    virtual std::optional<QString> saleMode() const { return std::nullopt; }

    virtual QList<QVariantMap> documentLines() const = 0;
    // Appends one line; the form recomputes its totals.
    virtual void appendLine(const QVariantMap& line) = 0;
};

inline DocumentEntry* documentEntryOf(QObject* form) { return dynamic_cast<DocumentEntry*>(form); }
