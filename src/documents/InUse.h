#pragma once
#include "DocumentKinds.h"

#include <QString>

// The in-use test run before a master record is deleted.
namespace Documents {

// True when a stored document holds the code in a column its kind names for that master
// (headerCodes, lineCodes), or, for a product or a warehouse, a stock row (kc, a quantity of 0
// included) names it, or, for a product, a bundle definition (dbsp, as bundle or component).
// Codes match regardless of case; the first hit ends the test. Throws DbError.
bool codeInUse(Master master, const QString& code);

// Installs codeInUse as master data's in-use test (installLayerHooks, at start). Without it every
// master-data delete is refused.
void installInUseTest();
}
