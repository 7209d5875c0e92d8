#pragma once
#include "ProductDialog.h"

namespace Ui { class spcz_qt_frm; }

// The quick product dialog: one page of fields, origin required, no category key, no picture.
// Left-arrow empties the colour and model boxes; Enter follows each control's own handling.
class Tspcz_qt_frm : public RecordDialog<Ui::spcz_qt_frm, ProductDialog> {
    Q_OBJECT
public:
    explicit Tspcz_qt_frm(Mode mode = Mode::Add, const QString& code = {}, bool copy = false, QWidget* parent = nullptr);

protected:
    bool clearsBox(int key) const override { return key == Qt::Key_Left; }
};
