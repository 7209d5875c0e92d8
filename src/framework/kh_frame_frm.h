#pragma once
#include "PartyPickFrame.h"

// The customer drop-down under the customer edit of the sales form and the POS till
// (instance kh_frame_frm1). Choosing a customer also sets the edit's price tier.
class Tkh_frame_frm : public PartyPickFrame {
    Q_OBJECT
public:
    explicit Tkh_frame_frm(QWidget* host);
};
