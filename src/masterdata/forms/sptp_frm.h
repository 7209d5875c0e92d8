#pragma once
#include <QDialog>

class QLabel;

// "商品原图": one product picture at its own size, the window a little larger than the picture.
class Tsptp_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tsptp_frm(QWidget* parent = nullptr);

    QLabel* Image1;
    // Shows the picture; false when the bytes hold none.
    bool setPicture(const QByteArray& bytes);

    // Opens the window on a picture's bytes (nothing opens for bytes that hold no picture).
    static void showPicture(const QByteArray& bytes);
};
