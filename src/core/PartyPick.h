#pragma once
#include <QString>

// The party pickers: each list answers a double-click by writing into the first of its callers
// that is open. The salesperson list has two tables: the customer and supplier edit dialogs ask
// it first, then its picker form asks the rest.
enum class PartyPicker { Warehouse, Supplier, Customer, SalespersonList, Salesperson, Account };

// A caller's row in a party picker, declared where the caller is registered:
//   catalog.add<Tgsth_xs_frm>("gsth_xs_frm").declare(PartyPick{.picker = PartyPicker::Warehouse,
//                                                              .place = 8, .edit = "ck"})
// The place is the caller's turn in that picker's order: 1 is asked first, and the places of one
// picker run 1, 2, 3 ... without a gap or a repeat (the wiring test holds them so). A new caller
// takes the next free place unless the order says otherwise. Every member has an initializer, so
// that a declaration names only what it sets.
struct PartyPick {
    PartyPicker picker = PartyPicker::Warehouse;
    int place = 0;
    QString edit{};          // party edit written
    int mode = -1;           // row applies only when the caller's pickerMode equals this (-1: always)
    QString otherEdit{};     // written instead of edit when the caller's pickerMode is not 0
    QString notSameAs{};     // refuse a record whose code equals the code held by this edit
    QString sameRefusal{};   // ... with this text, keeping the picker open
    bool priceTier = false;  // also the customer's price tier
    bool member = false;     // also the member details
    bool pointsLabel = false;// also the points label of the points document
    bool builtInAccount = false; // the account picker also lists the built-in account while this caller is open
    bool showHint = true;
};

// The form that is a party picker, declared where it is registered, so that a form below the
// pickers' part opens one without naming it:
//   catalog.add<Tgscc_jiben_frm>("gscc_jiben_frm").declare(PickerForm{PartyPicker::Account})
struct PickerForm {
    PartyPicker picker = PartyPicker::Warehouse;
};

// A row of a built table: the declaration with the caller's object name.
struct CallerRow : PartyPick {
    QString form{};          // object name of the caller (class name without the leading T)
};
