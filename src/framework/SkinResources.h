#pragma once
#include <QPixmap>
#include <QString>
#include <QStringList>

class QLabel;

// The pictures and texts of the two resource libraries beside the program ("Resuorce.rcc",
// "ResIntf.rcc") that the windows use for the rest of the run.
namespace SkinResources {
// Library file names, as installed beside the program.
QString mainLibrary();        // "Resuorce.rcc"
QString interfaceLibrary();   // "ResIntf.rcc"

// Loads the six bitmaps and the two text lists (creating them on the first call, loading them
// again on every call). Throws AppError with the text to show when a library or a resource is
// missing; what was loaded before the failing step stays.
void LoadSkinResources();
// Frees what was loaded (at the end of the run).
void unload();

const QPixmap& splashBitmap();
const QPixmap& loginBitmap();
const QPixmap& tabUp();
const QPixmap& tabDown();
const QPixmap& buttonUp();
const QPixmap& buttonDown();

// Product information (the lines of VerInfo, which replace those of OEMINFO).
QStringList productInfo();
QString productInfoValue(const QString& key);
// The product title every window caption starts with (softvernew).
QString productTitle();
QStringList goodsFields();

// Shows a picture file of the program's folder ("data/image/top.jpg") in a label. A missing
// picture leaves the label empty; the dialog works without it.
bool showPicture(QLabel* label, const QString& relativePath);

// Decodes picture data; white is the transparent colour of the bitmaps.
QPixmap pixmapFrom(const QByteArray& data, bool whiteTransparent = false);
}
