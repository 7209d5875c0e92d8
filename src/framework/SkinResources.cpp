/*
 * Keeps the program's pictures and texts in one shared store that the accessors read.
 * LoadSkinResources() fills it from the two resource libraries, turning raw data into pixmaps
 * through bitmap() and pixmapFrom(). Before the first load and after unload() the accessors give
 * null pixmaps and empty lists.
 */
#include "SkinResources.h"

#include "core/AppError.h"
#include "core/ResourceLibrary.h"

#include <QImage>
#include <QLabel>

#include "platform/AppPaths.h"

namespace SkinResources {
namespace {
struct Store {
    QPixmap splash, login, tabUp, tabDown, buttonUp, buttonDown;
    QStringList productInfo;
    QStringList goodsFields;
};
Store& store()
{
    // Built on the first call, not at program start, when no QGuiApplication exists yet for the
    // QPixmap members.
    static Store s;
    return s;
}

// pixmapFrom() answers undecodable data with a null pixmap; here that becomes an AppError naming
// the resource, so a broken library is not taken for blank pictures.
QPixmap bitmap(const ResourceLibrary& lib, const char* name, bool whiteTransparent)
{
    QPixmap p = pixmapFrom(lib.data(QStringLiteral("BITMAP"), QString::fromLatin1(name)), whiteTransparent);
    if (p.isNull())
        throw AppError(QStringLiteral("资源 %1 不是有效的图片").arg(QString::fromLatin1(name)));
    return p;
}
}

QString mainLibrary() { return QStringLiteral("Resuorce.rcc"); }
QString interfaceLibrary() { return QStringLiteral("ResIntf.rcc"); }

void LoadSkinResources()
{
    Store& s = store();
    ResourceLibrary main(mainLibrary());
    ResourceLibrary intf(interfaceLibrary());
    // Both files are checked and loaded before the store is touched, so a missing library leaves
    // the earlier pictures and texts in place.
    main.requireExists();
    intf.requireExists();
    main.load();
    intf.load();
    s.splash = bitmap(main, "SPLASHBMP", false);
    s.login = bitmap(main, "LOGINBMP", false);
    s.tabUp = bitmap(main, "TAB_UP", true);
    s.tabDown = bitmap(main, "TAB_DOWN", true);
    s.buttonUp = bitmap(main, "BUTTON_UP", true);
    s.buttonDown = bitmap(main, "BUTTON_DOWN", true);
    s.productInfo = ResourceText::lines(main.data(QStringLiteral("TEXT"), QStringLiteral("OEMINFO")));
    s.goodsFields = ResourceText::lines(main.data(QStringLiteral("TEXT"), QStringLiteral("GOODSFIELDDEF")));
    // VerInfo of the interface library replaces the whole list.
    s.productInfo = ResourceText::lines(intf.data(QStringLiteral("TEXT"), QStringLiteral("VerInfo")));
}

void unload() { store() = Store(); }

// The six getters return references into the store: a later load or unload() changes the pixmap
// behind them. Copy it to keep it.
const QPixmap& splashBitmap() { return store().splash; }
const QPixmap& loginBitmap() { return store().login; }
const QPixmap& tabUp() { return store().tabUp; }
const QPixmap& tabDown() { return store().tabDown; }
const QPixmap& buttonUp() { return store().buttonUp; }
const QPixmap& buttonDown() { return store().buttonDown; }

QStringList productInfo() { return store().productInfo; }
QString productInfoValue(const QString& key) { return ResourceText::value(store().productInfo, key); }
QString productTitle() { return productInfoValue(QStringLiteral("softvernew")); }
QStringList goodsFields() { return store().goodsFields; }

bool showPicture(QLabel* label, const QString& relativePath)
{
    const QPixmap p(AppPaths::file(relativePath));
    // Set even when null, which clears a picture the label showed before.
    label->setPixmap(p);
    return !p.isNull();
}

QPixmap pixmapFrom(const QByteArray& data, bool whiteTransparent)
{
    QImage img = QImage::fromData(data);
    if (img.isNull())
        return {};
    if (whiteTransparent) {
        // 32 bits per pixel, so that a scan line can be read as QRgb and has an alpha to clear.
        img = img.convertToFormat(QImage::Format_ARGB32);
        const QRgb white = qRgb(255, 255, 255);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            // OR-ing in 0xFF000000 makes the test ignore alpha: 0x80FFFFFF matches white and
            // becomes 0, while 0xFFFEFFFF stays as it is.
            for (int x = 0; x < img.width(); ++x)
                if ((line[x] | 0xFF000000u) == white)
                    line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return QPixmap::fromImage(img);
}
}
