/*
 * Builds a row of picture buttons from a fixed table of entries, each opening the form its entry
 * names. The constructor loads the skin first, because the buttons take their up and down pictures
 * from it. The form key becomes the button's object name, by which button() finds it, and a click
 * passes the same key to open(), which checks the catalog and then the user's right.
 */
#include "qtgn_frm.h"

#include "core/Rights.h"
#include "core/ResourceLibrary.h"
#include "core/SlotGuard.h"
#include "framework/FormCatalog.h"
#include "framework/SkinResources.h"
#include "shell/forms/mainjc_frm.h"

#include <QHBoxLayout>

Tqtgn_frm::Tqtgn_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("qtgn_frm"));
    setWindowTitle(QStringLiteral("其它功能"));
    guarded([] { SkinResources::LoadSkinResources(); });
    move(0, 0);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    for (const Entry& e : entries()) {
        auto* b = new PictureButton(this);
        const QString form = QString::fromLatin1(e.form);
        b->setObjectName(form);
        b->setText(QString::fromUtf8(e.caption));
        b->setTag(100);
        b->setPictures(SkinResources::buttonUp(), SkinResources::buttonDown());
        // A hidden entry still gets its button, so button() finds it, but the layout gives it no
        // room.
        b->setVisible(e.visible);
        // A form that is not part of the program yet cannot be opened.
        b->setEnabled(FormCatalog::has(form));
        // The key is captured by value since the click comes long after the loop's variable is
        // gone.
        connect(b, &QAbstractButton::clicked, this, [this, form] { guarded([&] { open(form); }); });
        layout->addWidget(b);
        m_buttons.append(b);
    }
    guarded([] {
        ResourceLibrary lib(SkinResources::interfaceLibrary());
        lib.load();
        lib.release();
    });
}

const QList<Tqtgn_frm::Entry>& Tqtgn_frm::entries()
{
    static const QList<Entry> e = {
        {"积分", "jf_frm", true},
        {"店别", "db_frm", false},
        {"会员级别", "djjf_frm", false},
        {"商品类折扣", "spzk_frm", false},
    };
    return e;
}

QAbstractButton* Tqtgn_frm::button(const QString& form) const
{
    for (QAbstractButton* b : m_buttons)
        if (b->objectName() == form)
            return b;
    return nullptr;
}

void Tqtgn_frm::open(const QString& form)
{
    // Checked again here because open() is public and can be called without going through a
    // disabled button.
    if (!FormCatalog::has(form))
        return;
    if (!CheckRight(form, QStringLiteral("没有权限")))
        return;
    FormCatalog::open(form);
}
