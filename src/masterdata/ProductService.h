#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

// The products (table sp) as the product dialogs and the product list keep them: the
// conversions of the dialogs' texts, add / copy / modify with the exact stored columns, opening
// stock, the picture (myole), the category move and the delete with the bundle hand-back.
// Every write is one transaction: a failure rolls everything back and throws DbError.
namespace ProductService {

enum class Mode { Add = 0, Modify = 1 };
// The full dialog (category required, picture) or the quick one (origin required, no category
// key, no picture).
enum class Dialog { Full, Quick };

// The columns the dialogs write, in the order they set them (bianhao excluded).
const QStringList& editColumns();
bool isMoneyColumn(const QString& column);
// Numbers stored as floating point: jifen, xianxian, shangxian, ygtc.
bool isNumberColumn(const QString& column);

// The stored value of a dialog's text: money 0 for empty or junk (4 decimals), numbers 0 for
// empty or junk except the upper stock limit shangxian (10000), text as typed.
QVariant storedValue(const QString& column, const QString& text);
// The text an edit shows for a stored value (numbers without trailing zeros).
QString editText(const QString& column, const QVariant& stored);

// The dialogs' texts keyed by column (the controls are named after the columns).
using Texts = QVariantMap;

// A picture of the dialog: the file's bytes and its extension with the dot (".jpg").
struct Picture {
    QByteArray bytes;
    QString extension;
};
// What the save does with the picture row.
enum class PictureAction { Keep, Set, Clear };

// A warehouse's opening-stock edit of the add dialog.
struct OpeningStock {
    QString warehouseCode;
    QString warehouseName;
    QString text;
};

struct Draft {
    Texts texts;
    QList<OpeningStock> opening;       // add only
    PictureAction pictureAction = PictureAction::Keep;
    Picture picture;                   // for Set
};

// What the bundle form receives after a new bundle was saved.
struct BundleHandOver {
    QString productCode;
    QString productName;
    double count = 0;        // the sum of the non-blank opening-stock edits
    QString warehouseCode;   // the first warehouse with a non-blank edit; empty when none
    QString warehouseName;
};

struct Saved {
    QString refusal;   // shown; nothing was written
    QString code;
    std::optional<BundleHandOver> bundle;   // a new bundle (add or copy with sfkb "是")
    bool ok() const { return refusal.isEmpty(); }
};

// The required fields' refusal (caption setting + "为必填项"), empty when complete. The name is
// tested as typed (blanks pass).
QString requiredRefusal(Dialog dialog, const Texts& texts);

// Adds (new code: run's branch code + "SP" + shared counter; opening stock rows before the
// product row) or modifies product `code` (never touches kc). Throws DbError after rolling back.
Saved save(Dialog dialog, Mode mode, const QString& code, const Draft& draft);

// A product's stored row by column (empty map when there is none).
QVariantMap load(const QString& code);
// The texts a modify dialog starts with: every edit column and spfl.
Texts textsOf(const QString& code);
// The texts a copy starts with: as textsOf, without the barcode (and, being new, no code).
Texts copyTextsOf(const QString& code);

// Picture of a product, shown from its bytes.
std::optional<Picture> picture(const QString& code);
bool hasPicture(const QString& code);
// A file's bytes as a picture: nothing when it cannot be read or holds no JPEG, BMP, PNG or GIF.
std::optional<Picture> pictureFromFile(const QString& path);
bool looksLikePicture(const QByteArray& bytes);
// Writes the picture to picture/<code><ext> in the program folder (the folder is made when
// missing); empty when the name would leave the folder or the write failed.
QString writePictureFile(const QString& code, const Picture& picture);

// "更改分类": the product's category key and name copy.
void changeCategory(const QString& code, const QString& key, const QString& name);

// Sum of the product's stock over every warehouse; nothing when it has no stock row.
std::optional<double> stockTotal(const QString& code);
// "创建期初库存" applies to a stock-tracked product without any stock row.
bool canCreateOpeningStock(const QString& code);

// The refusal for deleting a product still in use (documents or a stock row, even of 0).
QString deleteRefusal(const QString& code);
// Deletes a product in one transaction. Returns the refusal instead when the product is in use
// (a bundle its definition names is, and so is each of its components: nothing of a definition is
// left to hand back); the in-use test runs inside the same write transaction. Throws DbError after
// rolling back.
QString remove(const QString& code);

}
