#pragma once
#include "core/PartyPick.h"

// The party pickers as the forms above declare them (PickerForm on their registration), so that
// a form below the pickers' part opens one without naming it.
namespace PickerForms {
// The catalogue key of the form declared as the picker; empty when none is.
QString formOf(PartyPicker picker);
// Runs that form modally when it is declared and registered; nothing otherwise.
void open(PartyPicker picker);
}
