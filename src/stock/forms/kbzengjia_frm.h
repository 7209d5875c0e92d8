#pragma once
#include "kbcaifen_frm.h"

// "捆绑增加": the split form making bundles instead (BundleService::assemble); the question
// lists the components short in the warehouse.
class Tkbzengjia_frm : public Tkbcaifen_frm {
    Q_OBJECT
public:
    explicit Tkbzengjia_frm(QWidget* parent = nullptr);

protected:
    QString refusal(const QString& bundle, const QString& warehouse) const override;
    QString question(const QString& bundle, double n, const QString& warehouse) const override;
    void act(const QString& bundle, double n, const QString& warehouse) const override;
};
