#pragma once
#include "documents/KindId.h"

#include <QString>

namespace Documents {
struct Kind;
}
namespace DocumentMoney {
struct Kind;
}

// The two kinds of repair, one set of rules told apart by a descriptor: after-sales repairs of
// units the shop sold (spwx) and professional repairs of outside goods (wlspwx). Both keep their
// parts in spwxc, joined by the repair number (one counter numbers both, so they never collide).
// Table, number prefix, money, the repair window, view, record print key and template are the
// document kind's (documents/DocumentKinds); the descriptor holds what repairs alone have.
namespace Repairs {

enum class RepairKind { AfterSales, Professional };

struct Descriptor {
    RepairKind kind;
    Documents::KindId documentKind;
    QString kindText;           // sfxs of the repair, sfsh of its parts: "是售后维修" / "是专业维修"
    QString uncollectedRefusal; // a serial has at most one uncollected repair of a kind
    QString collectForm;        // the collection dialog
    QString addLineForm, modifyLineForm;
    QString collectPrintKey;    // printshow key of the collection
    QString collectTemplate, listTemplate;
    const DocumentMoney::Kind& money() const;
    const Documents::Kind& document() const;
};

const Descriptor& of(RepairKind kind);
}
