/*
 * Fills the lower layers' hooks with the answers the documents give.
 */
#include "LayerHooks.h"

#include "documents/DocumentKinds.h"
#include "documents/InUse.h"

void installLayerHooks()
{
    Documents::installInUseTest();
    Documents::installClearingTables();
}
