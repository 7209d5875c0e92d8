/*
 * Tells a failed write from a refusal by the run-time type of the error, so only a DbError gets
 * the lead.
 */
#include "WriteFailure.h"

namespace WriteFailure {
QString text(const AppError& error, const QString& failedLead)
{
    return dynamic_cast<const DbError*>(&error) ? failedLead + error.message() : error.message();
}
}
