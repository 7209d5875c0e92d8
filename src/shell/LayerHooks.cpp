#include "LayerHooks.h"

#include "documents/InUse.h"

void installLayerHooks()
{
    Documents::installInUseTest();
}
