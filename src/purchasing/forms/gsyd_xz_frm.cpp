/*
 * Constructs the shared order line dialog for purchase orders; the behaviour is the base's.
 */
#include "gsyd_xz_frm.h"

Tgsyd_xz_frm::Tgsyd_xz_frm(QWidget* parent) : TOrderLineDialog(OrderKind::Purchase, parent) {}
