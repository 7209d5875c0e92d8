/*
 * Sets the points rule in the settings and ties the sale and return services to the shared
 * helpers: Thrown for a refusal's text, PostingHarness for comparing the tables around a post and
 * its removal.
 */
#include "SalePostingFixture.h"

#include "core/AppError.h"
#include "core/TdmLookups.h"
#include "sales/ReturnDraft.h"
#include "sales/ReturnPosting.h"
#include "sales/SaleDraft.h"
#include "sales/SalePosting.h"
#include "support/Thrown.h"

#include <functional>

namespace SalePostingFixture {
namespace {
using Thrown::messageOf;
}

void setPointsMode(const QString& mode, const QString& perPoint)
{
    dm().settings().writeString("xtbl", "khjf", mode);
    dm().settings().writeString("xtbl", "dh", perPoint);
}

QString postError(const SaleDraft& d) { return messageOf([&] { SalePosting::post(d); }); }
QString postError(const ReturnDraft& d) { return messageOf([&] { ReturnPosting::post(d); }); }

PostingHarness harnessOf(const SaleDraft& d)
{
    // The function keeps its own copy of the draft, so the harness can outlive the caller's and
    // every post starts from the same content.
    return PostingHarness({[d] { return SalePosting::post(d); }, [](const QString& no) { SalePosting::remove(no); }},
                          {"tceshi"});
}

PostingHarness harnessOf(const ReturnDraft& d)
{
    return PostingHarness({[d] { return ReturnPosting::post(d); }, [](const QString& no) { ReturnPosting::remove(no); }},
                          {"tceshi"});
}
}
