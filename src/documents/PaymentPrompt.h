#pragma once
#include <QString>

namespace Documents {

// Whether a paying document's form asks for the payment before it saves, by the prompt mode its
// payment dialog keeps (section "<form>_ts_pas", key "ts"): 0 always, 1 when the due and paid
// texts differ after trimming (a text comparison: "100" and "100.00" differ), any other value
// never. The sale and the purchase ask by the same rule, each with its own mode.
inline bool shouldPromptPayment(int mode, const QString& dueText, const QString& paidText)
{
    if (mode == 0)
        return true;
    if (mode == 1)
        return dueText.trimmed() != paidText.trimmed();
    return false;
}
}
