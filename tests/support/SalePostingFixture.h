#pragma once
// What the sale and the customer return posting tests share: the points rule as the settings hold
// it, the refusal of a post, and the posting harness of each service (its post and its delete; the
// number counter only grows, so every comparison leaves it out).
#include "support/PostingHarness.h"

#include <QString>

class SaleDraft;
class ReturnDraft;

namespace SalePostingFixture {
// The points rule's mode ("sp" by product, "ze" by total, "bj" off) and the amount a point takes.
void setPointsMode(const QString& mode, const QString& perPoint = QStringLiteral("100"));
// The refusal's text of posting the draft; empty when it was posted.
QString postError(const SaleDraft& d);
QString postError(const ReturnDraft& d);
PostingHarness harnessOf(const SaleDraft& d);
PostingHarness harnessOf(const ReturnDraft& d);
}
