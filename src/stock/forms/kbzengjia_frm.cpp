/*
 * Fills the hooks of the split form so that it assembles bundles instead. The constructor changes
 * only names and titles; refusal(), question() and act() pass the bundle, count and warehouse on
 * to BundleService.
 */
#include "kbzengjia_frm.h"

#include "framework/GridList.h"
#include "stock/BundleService.h"

#include <QLabel>

Tkbzengjia_frm::Tkbzengjia_frm(QWidget* parent) : Tkbcaifen_frm(parent)
{
    setObjectName(QStringLiteral("kbzengjia_frm"));
    setWindowTitle(QStringLiteral("捆绑增加"));
    titleLabel->setText(QStringLiteral("-----捆绑增加-----"));
    lines->restoreLayout();
}

QString Tkbzengjia_frm::refusal(const QString& bundle, const QString& warehouse) const
{
    return BundleService::assemblyRefusal(bundle, warehouse);
}

// Returns an empty string when no component is short, otherwise the question built from the
// shortages.
QString Tkbzengjia_frm::question(const QString& bundle, double n, const QString& warehouse) const
{
    const QStringList shortages = BundleService::assemblyShortages(bundle, n, warehouse);
    return shortages.isEmpty() ? QString() : BundleService::assemblyQuestion(shortages);
}

void Tkbzengjia_frm::act(const QString& bundle, double n, const QString& warehouse) const
{
    BundleService::assemble(bundle, n, warehouse);
}
