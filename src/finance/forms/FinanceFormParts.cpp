/*
 * Builds the widgets the finance forms are assembled from and fills party edits from the database.
 * A picker edit can be reached by two routes, a click on its text through an event filter and its
 * button's signal, and both end in the same picker functions. The window frame comes in two steps:
 * the band and layout are built in a form's constructor, and the picture is put on the band later,
 * when the window is shown. Picker opening and the preset queries run inside guarded().
 */
#include "FinanceFormParts.h"

#include "core/AppError.h"
#include "core/Sql.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"
#include "framework/FormCatalog.h"
#include "framework/FormLook.h"
#include "core/ListQuery.h"
#include "core/SqlListModel.h"
#include "framework/GridList.h"
#include "framework/PartyEdit.h"
#include "framework/PickerForms.h"

#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace FinanceFormParts {
namespace {
// A click on a read-only picker edit opens its picker.
class ClickOpens : public QObject {
public:
    ClickOpens(QObject* parent, PartyKind kind) : QObject(parent), m_kind(kind) {}
    // Returns false for every event, so the edit still handles the release itself; the filter only
    // watches.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease)
            guarded([&] { m_kind == PartyKind::Account ? openAccountPicker() : openSalespersonPicker(); });
        return false;
    }

private:
    PartyKind m_kind;
};
}

void openSalespersonPicker() { PickerForms::open(PartyPicker::Salesperson); }
void openAccountPicker() { PickerForms::open(PartyPicker::Account); }

PartyEdit* pickerEdit(QWidget* owner, QHBoxLayout* row, const QString& objectName, PartyKind kind)
{
    auto* edit = new PartyEdit(owner);
    edit->setObjectName(objectName);
    auto* button = new QToolButton(owner);
    button->setText(QStringLiteral("..."));
    wirePicker(owner, edit, button, kind);
    row->addWidget(edit, 1);
    row->addWidget(button);
    return edit;
}

void wirePicker(QWidget* owner, PartyEdit* edit, QToolButton* button, PartyKind kind)
{
    edit->setReadOnly(true);
    // The filter is a child of the edit, so Qt deletes it together with the edit it watches.
    edit->installEventFilter(new ClickOpens(edit, kind));
    // The owner is the connection's context, so the connection ends when the owner is destroyed.
    // The kind is captured by value because the lambda runs long after this function has returned.
    QObject::connect(button, &QToolButton::clicked, owner, [kind] {
        guarded([&] { kind == PartyKind::Account ? openAccountPicker() : openSalespersonPicker(); });
    });
}

void presetDefaultAccount(PartyEdit* edit)
{
    guarded([&] {
        // In SQL a NULL operand makes the whole || result NULL, so without COALESCE an account
        // lacking kahao would lose its leixing text too. If several accounts are marked, the one
        // with the lowest rowid is taken.
        QSqlQuery q = Sql::query(dm().db(),
                                 QStringLiteral("SELECT bianhao, COALESCE(leixing, '') || COALESCE(kahao, '') FROM gscc "
                                                "WHERE sfmr = '是' ORDER BY rowid LIMIT 1"));
        if (q.next())
            edit->setParty(q.value(0).toString(), q.value(1).toString());
    });
}

void presetCurrentSalesperson(PartyEdit* edit)
{
    guarded([&] {
        const QString code = dm().CurrentSalespersonCode;
        if (code.isEmpty())
            return;
        const QVariant name = Sql::scalar(dm().db(), QStringLiteral("SELECT mingcheng FROM yewuyuan WHERE bianhao = ?"), {code});
        // A code without a row or with a NULL name leaves the edit as it was, so a code is not set
        // without its name.
        if (name.isValid() && !name.isNull())
            edit->setParty(code, name.toString());
    });
}

QDateEdit* dateEdit(QWidget* owner, const QDate& date)
{
    auto* e = new QDateEdit(date, owner);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}

void showNewestFirst(GridList* list, const DocumentQuery::Select& select, const QStringList& columns)
{
    list->setQuery(ListQuery::withoutTrailingOrder(select.sql), select.binds);   // the list keeps its own order
    // The order of the columns is their sort precedence: with rq and 编号, rows sort by rq first and
    // 编号 decides between rows of the same day.
    QList<QPair<QString, Qt::SortOrder>> order;
    for (const QString& c : columns)
        order.append({c, Qt::DescendingOrder});
    list->sql()->setSortOrder(order);
}

QWidget* bannerBand(QWidget* owner, const QString& title)
{
    // the same band as the document lists and views
    auto* band = new QFrame(owner);
    band->setObjectName(QStringLiteral("bannerPanel"));
    band->setFixedHeight(52);
    // QLabel derives from QFrame, so the selector needs the object name; a plain QFrame rule would
    // paint the gradient on the labels inside the band as well.
    band->setStyleSheet(QStringLiteral(
        "QFrame#bannerPanel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f4e8c, stop:1 #5b8fd0); }"));
    auto* grid = new QGridLayout(band);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel(band);
    picture->setObjectName(QStringLiteral("Image1"));
    // With the Ignored policy the picture's own size does not feed into the layout, so a wide
    // image cannot force the window wider.
    picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    grid->addWidget(picture, 0, 0);
    if (!title.isEmpty()) {
        auto* caption = new QLabel(title, band);
        caption->setObjectName(QStringLiteral("bannerTitle"));
        caption->setAlignment(Qt::AlignCenter);
        caption->setStyleSheet(
            QStringLiteral("QLabel#bannerTitle { color: #ffffff; font-size: 22px; font-weight: bold; background: transparent; }"));
        // The caption shares cell 0,0 with the picture. It is created later and so lies on top,
        // and its transparent background lets the picture show through.
        grid->addWidget(caption, 0, 0);
    }
    return band;
}

void showBanner(QWidget* band)
{
    if (auto* picture = band->findChild<QLabel*>(QStringLiteral("Image1")))
        FormLook::showBanner(picture);
}

QVBoxLayout* framedLayout(QWidget* window, const QString& title, QWidget*& banner)
{
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    // The banner is handed back through the reference because the form needs it again in its show
    // event.
    banner = bannerBand(window, title);
    outer->addWidget(banner);
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(9, 9, 9, 9);
    outer->addLayout(layout, 1);
    return layout;
}
}
