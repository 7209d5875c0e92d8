/*
 * Shows one picture in a modal window, decoding the bytes first so that unreadable ones open
 * nothing.
 */
#include "sptp_frm.h"

#include "framework/ModalRunner.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

Tsptp_frm::Tsptp_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sptp_frm"));
    setWindowTitle(QStringLiteral("商品原图"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(5, 5, 5, 5);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    box->addWidget(Image1);
}

bool Tsptp_frm::setPicture(const QByteArray& bytes)
{
    QPixmap p;
    if (!p.loadFromData(bytes))
        return false;
    Image1->setPixmap(p);
    // The two 5-pixel margins make up the 10 in width; a 400 x 300 picture gives a 410 x 335
    // window.
    resize(p.width() + 10, p.height() + 35);
    return true;
}

void Tsptp_frm::showPicture(const QByteArray& bytes)
{
    auto* f = new Tsptp_frm;
    if (!f->setPicture(bytes)) {
        // This window never ran, so it is deleted here.
        delete f;
        return;
    }
    ModalRunner::run(f);
}
