#pragma once
#include "framework/b_caozuo_frm.h"
#include "masterdata/ProductService.h"

#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;

// The frame of the two product dialogs (the full one and the quick one): every control of the
// page is named after the sp column it holds, so loading and saving walk the service's column
// list; conversions, required fields and the writes are ProductService's. Add, modify (the
// given code) or copy (add, pre-filled from the given code).
class ProductDialog : public Tb_caozuo_frm {
    Q_OBJECT
public:
    using Mode = ProductService::Mode;
    using Kind = ProductService::Dialog;

    ProductDialog(Kind kind, Mode mode, const QString& code, bool copy, QWidget* parent = nullptr);

    // Read by the colour and model lists: 0 add, 1 modify; 1 = a copy.
    int EditMode = 0;
    int CopyMode = 0;

    Kind kind() const { return m_kind; }
    QString code() const { return m_code; }   // after a successful add: the new code

    // The texts the save would write, by column (spfl included for the full dialog).
    ProductService::Texts texts() const;
    QWidget* field(const QString& column) const;
    void setFieldText(const QString& column, const QString& text);

    // The category box: name shown, key kept beside it.
    void setCategory(const QString& name, const QString& key);
    QString categoryKey() const { return m_categoryKey; }

    // The colour and model lists hand their value over here.
    void setColour(const QString& colour);
    void setModel(const QString& model);

    // The opening-stock edits of an add, one per warehouse (named after the warehouse code).
    const QList<QLineEdit*>& openingStockEdits() const { return m_opening; }

    // Picture: a file to store (refused when it holds no picture), or none.
    bool loadPictureFile(const QString& path);
    void clearPicture();
    bool hasPicture() const { return !m_picture.bytes.isEmpty(); }

signals:
    void saved(const QString& code);

protected:
    void pageReady() override;
    void confirm() override;
    bool FormKeyDown(QWidget* target, QKeyEvent* event) override;

    // The key that empties the colour and model boxes (Backspace/Delete; the quick dialog: Left).
    virtual bool clearsBox(int key) const;

private:
    void fillCombos();
    void buildOpeningStock();
    void load(const ProductService::Texts& texts);
    void wireButtons();
    void showPictureBox();
    void choosePicture();     // 载入
    void showOriginal();      // 查看原图
    void savePictureAs();     // 另存为
    void showBundle();        // 查看捆绑
    void showDiscounts();     // 查看
    void chooseCategory();
    void openColours();
    void openModels();

    Kind m_kind;
    Mode m_mode;
    QString m_code;     // modified or added product
    QString m_source;   // the product a modify or copy starts from
    bool m_copy;
    QString m_categoryKey;
    QList<QLineEdit*> m_opening;
    ProductService::Picture m_picture;
    ProductService::PictureAction m_pictureAction = ProductService::PictureAction::Keep;
};
