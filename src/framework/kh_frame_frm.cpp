/*
 * Supplies the fixed settings and object name for a PartyPickFrame, adding no behaviour of its
 * own.
 */
#include "kh_frame_frm.h"

Tkh_frame_frm::Tkh_frame_frm(QWidget* host)
    : PartyPickFrame({QStringLiteral("khinfo"), QStringLiteral("bianhao,mingcheng,pinyin,zhengjianlx"),
                      QStringLiteral("sjk"), true},
                     host)
{
    setObjectName(QStringLiteral("kh_frame_frm1"));
}
