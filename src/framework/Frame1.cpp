/*
 * Passes fixed settings to PartyPickFrame and names the instance Frame11.
 */
#include "Frame1.h"

TFrame1::TFrame1(QWidget* host)
    : PartyPickFrame({QStringLiteral("gy"), QStringLiteral("bianhao,mingcheng,pinyin"), QStringLiteral("ghshang"), false},
                     host)
{
    setObjectName(QStringLiteral("Frame11"));
}
