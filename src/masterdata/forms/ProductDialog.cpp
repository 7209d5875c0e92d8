/*
 * Runs a product's add, modify and copy dialogs over a page whose controls are looked up by object
 * name. pageReady prepares validators, lists and buttons and then fills the page through load;
 * confirm gathers texts(), the opening stock and the picture into one draft for
 * ProductService::save. The category lives in two places, its name in the leixing box and its key
 * in m_categoryKey, so both must change together through setCategory. Picture changes stay in
 * m_picture and m_pictureAction until confirm passes them on.
 */
#include "ProductDialog.h"

#include "ColourModelForms.h"
#include "ProductTasks.h"
#include "h_sp_fenlei.h"
#include "sptp_frm.h"

#include "core/Prompt.h"
#include "core/SharedRoutines.h"
#include "core/Sql.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"
#include "framework/ComboFillers.h"
#include "framework/DecimalValidator.h"
#include "framework/FieldLengths.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>

namespace {
template <class T = QPushButton>
T* childOf(const QObject* root, const char* name)
{
    // Gives nullptr when no child has both this name and this type, so callers test the result and
    // a page may leave a control out.
    return root->findChild<T*>(QString::fromLatin1(name));
}

// The category box holds what the category picker chose and offers no list of its own: opening
// it (a click, F4, Alt+Down, Space) opens the picker instead.
class OpensPicker : public QObject {
public:
    // The parent owns the filter; passing the watched box itself makes both go away together.
    OpensPicker(QObject* parent, std::function<void()> open) : QObject(parent), m_open(std::move(open)) {}
    // Returning true swallows the event, so the box never drops down its own list; events that
    // don't open the picker pass through untouched.
    bool eventFilter(QObject*, QEvent* e) override
    {
        bool opens = false;
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            opens = static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
        } else if (e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            // Plain Up and Down aren't caught here, only their Alt forms, which would drop the
            // list down.
            opens = k->key() == Qt::Key_F4 || k->key() == Qt::Key_Space
                    || ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && (k->modifiers() & Qt::AltModifier));
        }
        if (!opens)
            return false;
        // A double-click arrives after a press that has already opened the picker, so it is
        // swallowed without opening a second one.
        if (e->type() != QEvent::MouseButtonDblClick)
            guarded([&] { m_open(); });
        return true;
    }

private:
    std::function<void()> m_open;
};

// Selects the matching entry if there is one. Otherwise an editable box takes the text as typed,
// and a fixed list gets it appended, so a stored value that the list lacks is still shown and
// saved back. Empty text without an entry of its own just clears the selection.
void setComboText(QComboBox* c, const QString& text)
{
    const int i = c->findText(text);
    if (i >= 0) {
        c->setCurrentIndex(i);
    } else if (c->isEditable()) {
        // The index is reset first because resetting it also clears the edit text; the other way
        // round the new text would be lost.
        c->setCurrentIndex(-1);
        c->setEditText(text);
    } else if (text.isEmpty()) {
        c->setCurrentIndex(-1);
    } else {
        c->addItem(text);
        c->setCurrentIndex(c->count() - 1);
    }
}

// A null widget fails both casts and reads as empty text, so callers can pass the result of
// field() unchecked.
QString textOf(const QWidget* w)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    return {};
}
}

// m_code stays empty for an add until the save returns the new code, while m_source keeps the
// given code in each mode.
ProductDialog::ProductDialog(Kind kind, Mode mode, const QString& code, bool copy, QWidget* parent)
    : Tb_caozuo_frm(parent), EditMode(int(mode)), CopyMode(copy ? 1 : 0), m_kind(kind), m_mode(mode),
      m_code(mode == Mode::Modify ? code : QString()), m_source(code), m_copy(copy && mode == Mode::Add)
{
}

// Only line edits and combo boxes count, so a label with the same name is passed over.
// Opening-stock edits are skipped because they are named after warehouse codes, which could equal
// a column name. For a combo box the inner cast gives null, which m_opening doesn't hold.
QWidget* ProductDialog::field(const QString& column) const
{
    for (QWidget* w : findChildren<QWidget*>(column))
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
            if (!m_opening.contains(qobject_cast<QLineEdit*>(w)))
                return w;
    return nullptr;
}

// A column without a control on this page is silently ignored, which lets load pass whatever
// columns the service returns.
void ProductDialog::setFieldText(const QString& column, const QString& text)
{
    QWidget* w = field(column);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        setComboText(c, text);
}

// The quick dialog leaves spfl out entirely rather than sending it empty. Another column with no
// control on the page is still sent, as empty text.
ProductService::Texts ProductDialog::texts() const
{
    ProductService::Texts t;
    for (const QString& c : ProductService::editColumns()) {
        if (m_kind == Kind::Quick && c.compare(QLatin1String("spfl"), Qt::CaseInsensitive) == 0)
            continue;
        if (c.compare(QLatin1String("spfl"), Qt::CaseInsensitive) == 0)
            t.insert(c, m_categoryKey);
        else
            t.insert(c, textOf(field(c)));
    }
    return t;
}

// The key is kept even if the page has no leixing control; the tooltip only makes it visible.
void ProductDialog::setCategory(const QString& name, const QString& key)
{
    m_categoryKey = key;
    setFieldText(QStringLiteral("leixing"), name);
    if (QWidget* w = field(QStringLiteral("leixing")))
        w->setToolTip(key);
}

void ProductDialog::setColour(const QString& colour) { setFieldText(QStringLiteral("yanse"), colour); }
void ProductDialog::setModel(const QString& model) { setFieldText(QStringLiteral("xinghao"), model); }

// --- set-up ---

void ProductDialog::pageReady()
{
    if (auto* pages = childOf<QTabWidget>(this, "RzPageControl2")) {
        pages->tabBar()->hide();   // only the first page shows
        pages->setCurrentIndex(0);
    }
    applyLabelCaptions(QStringLiteral("sp"));
    // money, limits, commission and points
    for (const char* c : {"avgPrice", "jinjia", "lsjia", "pfjia", "pfjia2", "pfjia3", "pfjia4", "xianxian",
                          "shangxian", "ygtc", "jifen"})
        if (auto* e = qobject_cast<QLineEdit*>(field(QString::fromLatin1(c))))
            e->setValidator(new DecimalValidator(e, 4));
    // Must come before load: it ends by resetting the boxes to no selection, which would wipe
    // loaded values.
    fillCombos();
    if (auto* name = qobject_cast<QLineEdit*>(field(QStringLiteral("mingcheng")))) {
        FieldLengths::limitNamed(this, QStringLiteral("sp"));
        // textEdited fires for typing but not for setText, so filling the name from a stored
        // product doesn't by itself replace the stored pinyin.
        auto pinyin = [this, name] { setFieldText(QStringLiteral("pinyin"), PinyinInitials(name->text())); };
        connect(name, &QLineEdit::textEdited, this, pinyin);
        connect(name, &QLineEdit::editingFinished, this, pinyin);
    }
    wireButtons();

    if (m_mode == Mode::Add) {
        buildOpeningStock();
        if (m_copy)
            load(ProductService::copyTextsOf(m_source));
    } else {
        if (auto* bundle = qobject_cast<QComboBox*>(field(QStringLiteral("sfkb"))))
            bundle->setEnabled(false);
        load(ProductService::textsOf(m_source));
        // Read after load, since the button's visibility depends on the stored flag now shown in
        // the box.
        if (QPushButton* b = childOf(this, "RzRapidFireButton3"))
            b->setVisible(textOf(field(QStringLiteral("sfkb"))) == QStringLiteral("是"));
        // m_pictureAction stays Keep here, so showing the stored picture doesn't count as changing
        // it.
        if (m_kind == Kind::Full)
            if (const auto pic = ProductService::picture(m_source))
                m_picture = *pic;
    }
    showPictureBox();
}

void ProductDialog::fillCombos()
{
    // Filling an empty combo box makes its first entry current, which is why the selection is
    // cleared again at the end.
    for (const char* c : {"danwei", "scchangjia", "candi"})
        if (auto* box = qobject_cast<QComboBox*>(field(QString::fromLatin1(c))))
            FillComboFromColumn(box, QStringLiteral("sp"));
    if (m_kind == Kind::Quick)
        if (auto* box = qobject_cast<QComboBox*>(field(QStringLiteral("leixing"))))
            FillComboFromColumn(box, QStringLiteral("sp"));
    if (auto* box = qobject_cast<QComboBox*>(field(QStringLiteral("mc"))))
        FillComboDistinct(box, QStringLiteral("mc"), QStringLiteral("spdz"));
    // a new product starts with these empty
    for (const char* c : {"danwei", "scchangjia", "candi", "mc", "leixing", "yanse", "xinghao"})
        if (auto* box = qobject_cast<QComboBox*>(field(QString::fromLatin1(c))))
            box->setCurrentIndex(-1);
}

// Adds one row per warehouse in rowid order. The edit carries the warehouse code as its object
// name and the warehouse name as a property, and confirm reads both back. Without a stockBox,
// m_opening stays empty and no opening stock is sent.
void ProductDialog::buildOpeningStock()
{
    QWidget* box = childOf<QWidget>(this, "stockBox");
    if (!box)
        return;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setVerticalSpacing(8);
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT bianhao, mingcheng FROM ck ORDER BY rowid"));
    int row = 0;
    while (q.next()) {
        auto* label = new QLabel(q.value(1).toString() + QStringLiteral("："), box);
        label->setObjectName(QStringLiteral("label%1").arg(row + 1));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* edit = new QLineEdit(box);
        edit->setObjectName(q.value(0).toString());
        edit->setProperty("warehouseName", q.value(1).toString());
        edit->setValidator(new DecimalValidator(edit, 4));
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        m_opening << edit;
        ++row;
    }
    // row now equals the number of warehouses: with three, they use rows 0 to 2 and the empty row
    // 3 takes the spare height, keeping the edits at the top.
    grid->setRowStretch(row, 1);
}

// The loop skips spfl because it is a key and not a text to show. The full dialog then pairs that
// key with the name the loop has just put into leixing, so the second step has to follow the
// first.
void ProductDialog::load(const ProductService::Texts& t)
{
    for (auto it = t.cbegin(); it != t.cend(); ++it) {
        if (it.key().compare(QLatin1String("spfl"), Qt::CaseInsensitive) == 0)
            continue;
        setFieldText(it.key(), it.value().toString());
    }
    if (m_kind == Kind::Full) {
        QString key;
        for (auto it = t.cbegin(); it != t.cend(); ++it)
            if (it.key().compare(QLatin1String("spfl"), Qt::CaseInsensitive) == 0)
                key = it.value().toString();
        setCategory(textOf(field(QStringLiteral("leixing"))), key);
    }
}

void ProductDialog::wireButtons()
{
    // Connects a button only if the page has it, so one list of names can serve differing pages.
    auto on = [this](const char* name, void (ProductDialog::*f)()) {
        if (QPushButton* b = childOf(this, name))
            connect(b, &QPushButton::clicked, this, [this, f] { guarded([&] { (this->*f)(); }); });
    };
    on("SpeedButton3", &ProductDialog::chooseCategory);
    if (auto* category = qobject_cast<QComboBox*>(field(QStringLiteral("leixing"))))
        category->installEventFilter(new OpensPicker(category, [this] { chooseCategory(); }));
    on("RzBitBtn3", &ProductDialog::openColours);
    on("RzBitBtn4", &ProductDialog::openModels);
    on("RzBitBtn5", &ProductDialog::choosePicture);
    on("RzBitBtn6", &ProductDialog::clearPicture);
    on("RzBitBtn7", &ProductDialog::showOriginal);
    on("RzBitBtn8", &ProductDialog::savePictureAs);
    on("RzRapidFireButton3", &ProductDialog::showBundle);
    on("RzRapidFireButton4", &ProductDialog::showDiscounts);
    // Stays off while no form is declared for viewing a bundle.
    if (QPushButton* b = childOf(this, "RzRapidFireButton3"))
        b->setEnabled(ProductTasks::available(ProductTask::ViewBundle));
}

// --- buttons ---

void ProductDialog::chooseCategory()
{
    // A cancelled pick leaves both the name and the key as they were.
    if (const auto c = Th_sp_fenlei::pick(QStringLiteral("商品分类"), QStringLiteral("选择商品分类")))
        setCategory(c->name, c->key);
}

void ProductDialog::openColours() { ColourModelList::open(ColourModel::colours()); }
void ProductDialog::openModels() { ColourModelList::open(ColourModel::models()); }

// The flag is read from the box as it stands now, but the bundle shown is that of m_source, the
// code the dialog was opened with.
void ProductDialog::showBundle()
{
    if (textOf(field(QStringLiteral("sfkb"))) != QStringLiteral("是")) {
        Prompt::show(QStringLiteral("请选择打包商品为是"));
        return;
    }
    ProductTasks::run(ProductTask::ViewBundle, m_source);
}

void ProductDialog::showDiscounts()
{
    const QString scheme = textOf(field(QStringLiteral("mc")));
    if (scheme.trimmed().isEmpty()) {
        Prompt::show(QStringLiteral("等级位空不能查询"));
        return;
    }
    // The scheme name is bound as a parameter, so quotes in it can't break the statement; each
    // matching row becomes one line of the message.
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT mc, hydj, dzbl FROM spdz WHERE mc = ?"), {scheme});
    QString text;
    while (q.next())
        text += q.value(0).toString() + QStringLiteral("    ") + q.value(1).toString() + QStringLiteral("    ")
              + q.value(2).toString() + QLatin1Char('\n');
    Prompt::show(text);
}

// --- picture ---

bool ProductDialog::loadPictureFile(const QString& path)
{
    const auto pic = ProductService::pictureFromFile(path);
    if (!pic) {
        Prompt::show(QStringLiteral("所选文件不是有效的图片"));
        return false;
    }
    m_picture = *pic;
    m_pictureAction = ProductService::PictureAction::Set;
    showPictureBox();
    return true;
}

void ProductDialog::clearPicture()
{
    m_picture = {};
    // Clear asks the save to remove the stored picture, whereas Keep, the initial value, leaves it
    // alone.
    m_pictureAction = ProductService::PictureAction::Clear;
    showPictureBox();
}

void ProductDialog::showPictureBox()
{
    auto* image = childOf<QLabel>(this, "Image1");
    if (!image)
        return;
    QPixmap p;
    if (!m_picture.bytes.isEmpty() && p.loadFromData(m_picture.bytes)) {
        // Fits the picture inside the label without distortion: 800x600 in a 200x200 label becomes
        // 200x150.
        image->setPixmap(p.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        image->setPixmap(QPixmap());
        image->setText(QStringLiteral("无图片"));
    }
    // Both buttons depend on whether there are picture bytes, so each change of m_picture must be
    // followed by this method.
    if (QPushButton* b = childOf(this, "RzBitBtn8"))
        b->setEnabled(hasPicture());
    if (QPushButton* b = childOf(this, "RzBitBtn7"))
        b->setEnabled(hasPicture());
}

void ProductDialog::choosePicture()
{
    const QString path = Prompt::current().openFileName(QStringLiteral("载入图片"), QString(),
                                                        QStringLiteral("jpg (*.jpg);;bmp (*.bmp)"));
    if (!path.isEmpty())
        loadPictureFile(path);
}

void ProductDialog::showOriginal()
{
    if (hasPicture())
        Tsptp_frm::showPicture(m_picture.bytes);
}

void ProductDialog::savePictureAs()
{
    if (!hasPicture())
        return;
    QString path = Prompt::current().saveFileName(QStringLiteral("另存为"), QString(),
                                                  QStringLiteral("jpg (*.jpg);;bmp (*.bmp)"));
    if (path.isEmpty())
        return;
    // The suffix decides the format QImage writes. "a" becomes "a.jpg" and "a.png" becomes
    // "a.png.jpg", while "a.BMP" is kept because the test ignores case.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("jpg") && suffix != QLatin1String("bmp"))
        path += QStringLiteral(".jpg");
    QImage img;
    if (!img.loadFromData(m_picture.bytes) || !img.save(path))
        Prompt::show(QStringLiteral("图片保存失败：") + path);
}

// --- keys and save ---

bool ProductDialog::clearsBox(int key) const { return key == Qt::Key_Backspace || key == Qt::Key_Delete; }

// The key empties the whole colour or model box at once and is reported as handled; in other
// controls it goes on to the base class.
bool ProductDialog::FormKeyDown(QWidget* target, QKeyEvent* event)
{
    if (event->type() == QEvent::KeyPress && clearsBox(event->key())) {
        for (const char* c : {"yanse", "xinghao"}) {
            if (target && target == field(QString::fromLatin1(c))) {
                setFieldText(QString::fromLatin1(c), QString());
                return true;
            }
        }
    }
    return Tb_caozuo_frm::FormKeyDown(target, event);
}

void ProductDialog::confirm()
{
    ProductService::Draft draft;
    draft.texts = texts();
    if (m_mode == Mode::Add)
        for (QLineEdit* e : m_opening)
            draft.opening << ProductService::OpeningStock{e->objectName(), e->property("warehouseName").toString(),
                                                          e->text()};
    // The quick dialog leaves the draft's picture members at their defaults. On an add, a picture
    // loaded and then cleared ends as Keep, as a new product has no stored picture to remove.
    if (m_kind == Kind::Full) {
        draft.pictureAction = m_pictureAction;
        draft.picture = m_picture;
        // a copy starts without a picture; one loaded for it is stored
        if (m_mode == Mode::Add && m_pictureAction == ProductService::PictureAction::Clear)
            draft.pictureAction = ProductService::PictureAction::Keep;
    }
    const ProductService::Saved s = ProductService::save(m_kind, m_mode, m_source, draft);
    // A refusal keeps the dialog open with the input intact, and neither m_code nor the saved
    // signal is touched.
    if (!s.ok()) {
        Prompt::show(s.refusal);
        return;
    }
    // m_code is set before the signal so that receivers calling code() get the saved product. A
    // bundle's definition then runs modally, and this dialog closes only after it.
    m_code = s.code;
    emit saved(s.code);
    if (s.bundle)
        ProductTasks::run(ProductTask::DefineBundle, *s.bundle);
    accept();
}
