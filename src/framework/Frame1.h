#pragma once
#include "PartyPickFrame.h"

// The supplier drop-down under the supplier edit of the purchase form (instance Frame11).
class TFrame1 : public PartyPickFrame {
    Q_OBJECT
public:
    explicit TFrame1(QWidget* host);
};
