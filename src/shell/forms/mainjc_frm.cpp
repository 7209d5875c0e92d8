/*
 * Builds the main window from the Navigation table, paints its pictures and leads it through the
 * first show and the close. Top buttons, page buttons and menu actions keep only an entry's id; a
 * trigger looks the entry up in runEntry, and Navigation::run chooses the handling by its kind.
 * Page backgrounds are decoded and scaled by pool threads and drawn roughly until they are ready.
 * The constructor makes the widgets before it loads their pictures, and firstShow then asks for
 * the shop name and the login. Closing waits for the file check and then runs the exit backup.
 */
#include "mainjc_frm.h"
#include "ui_mainjc_frm.h"

#include "Form5.h"
#include "framework/FormLook.h"
#include "framework/ModalRunner.h"
#include "framework/SkinResources.h"
#include "Startup.h"
#include "core/AppError.h"
#include "core/Database.h"
#include "core/LoginIdentity.h"
#include "core/Prompt.h"
#include "core/ResourceLibrary.h"
#include "core/SlotGuard.h"
#include "core/Tdm.h"
#include "platform/AppPaths.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QThreadPool>
#include <QTimer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// ---------------------------------------------------------------- PicturePanel

// A picture given as file data, shared by the panel and the worker's jobs that decode and scale
// it: the panel may go while a job runs.
struct PicturePanel::Work {
    // Guards all the fields below. Decoding and scaling run outside it, so the window's thread
    // does not wait for them while painting.
    QMutex mutex;
    bool decoded = false;   // the decoding has ended (a null image: the data is no picture)
    QImage image;
    // A default QSize is (-1, -1), so isValid() is false while no job runs.
    QSize scaling;          // the size a running job scales to; empty: none runs
    QImage scaled;          // the last picture scaled, and its size
    QSize scaledFor;
};

namespace {
Qt::AspectRatioMode aspectOf(PicturePanel::Mode mode)
{
    return mode == PicturePanel::Mode::Stretch ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatioByExpanding;
}
}

PicturePanel::PicturePanel(QWidget* parent) : QFrame(parent) {}

PicturePanel::~PicturePanel() = default;

void PicturePanel::setPicture(const QPixmap& picture, Mode mode)
{
    m_picture = picture;
    // Drops the panel's share of any earlier picture data; a job still running finishes into a
    // Work that the panel no longer reads.
    m_work.reset();
    m_mode = mode;
    m_scaled = QPixmap();
    update();
}

void PicturePanel::setPictureData(const QByteArray& data, Mode mode)
{
    m_picture = QPixmap();
    m_mode = mode;
    m_scaled = QPixmap();
    // A fresh Work for each picture: a job still decoding the previous data writes into the old
    // one and cannot overwrite the new picture.
    auto work = std::make_shared<Work>();
    m_work = work;
    // The job works on QImage because QPixmap belongs to the window's thread. It captures the
    // shared Work and the bytes, not the panel.
    QThreadPool::globalInstance()->start([work, data] {
        QImage image = QImage::fromData(data);
        // the format a pixmap of it would take, so the scaled picture is the one drawn before
        if (!image.isNull())
            image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        const QMutexLocker lock(&work->mutex);
        // Image and flag change under one lock, so whoever sees decoded also sees the finished
        // image.
        work->image = std::move(image);
        work->decoded = true;
    });
    // The jobs never touch the panel; this timer looks for their results from the window's thread.
    // It is made once and runs only while something is awaited.
    if (!m_poll) {
        m_poll = new QTimer(this);
        m_poll->setInterval(10);
        connect(m_poll, &QTimer::timeout, this, &PicturePanel::checkWork);
    }
    m_poll->start();
    update();
}

// Polls on while the decoding or a scaling job is unfinished, then stops and repaints. The repaint
// either shows the result or starts the next scaling job. After setPicture has dropped m_work, the
// next tick just stops the timer.
void PicturePanel::checkWork()
{
    if (m_work) {
        const QMutexLocker lock(&m_work->mutex);
        if (!m_work->decoded || m_work->scaling.isValid())
            return;
    }
    m_poll->stop();
    update();   // the picture decoded, or scaled to the panel's size
}

// Returns the picture at the target size in device pixels, or a null pixmap while there is none
// yet. A picture given as a pixmap is scaled at once; one given as data is scaled by a job, and
// the call after that job's end gets the result.
QPixmap PicturePanel::scaledPicture(const QSize& target)
{
    if (!m_work)
        return m_picture.isNull() ? QPixmap() : m_picture.scaled(target, aspectOf(m_mode), Qt::SmoothTransformation);
    const std::shared_ptr<Work> work = m_work;
    const QMutexLocker lock(&work->mutex);
    // The finished result counts only for the size it was made for; after a resize it is passed
    // over and a new job follows.
    if (!work->scaled.isNull() && work->scaledFor == target)
        return QPixmap::fromImage(work->scaled);
    if (!work->decoded || work->image.isNull() || work->scaling.isValid())
        return {};   // the running job's end repaints the panel
    // Set before the job is queued and under the lock, so further paints do not start a second
    // job. If the panel grows from 800 x 600 to 1000 x 700 meanwhile, the job ends for the old
    // size, the repaint finds scaledFor different and starts one for the new size.
    work->scaling = target;
    QThreadPool::globalInstance()->start([work, target, aspect = aspectOf(m_mode)] {
        QImage image;
        {
            const QMutexLocker lock(&work->mutex);
            // QImage shares its data on copy, so the lock is held only briefly and the slow
            // scaling runs without it.
            image = work->image;
        }
        QImage scaled = image.scaled(target, aspect, Qt::SmoothTransformation);
        const QMutexLocker lock(&work->mutex);
        work->scaled = std::move(scaled);
        work->scaledFor = target;
        // Cleared under the same lock as the result is stored; checkWork takes this as the end of
        // the job.
        work->scaling = QSize();
    });
    m_poll->start();
    return {};
}

void PicturePanel::paintRoughly(QPainter& p, const QSize& target, qreal ratio)
{
    QImage image;
    {
        const QMutexLocker lock(&m_work->mutex);
        image = m_work->image;
    }
    if (image.isNull())
        return;
    // as the scaled picture will lie, drawn without smoothing (a moment's picture: it costs little)
    const QSize shown = image.size().scaled(target, aspectOf(m_mode));
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(shown) / ratio), image);
}

void PicturePanel::paintEvent(QPaintEvent* event)
{
    if (!m_picture.isNull() || m_work) {
        // Scaled once per size, not on every repaint (buttons on the page repaint it on hover).
        const qreal ratio = devicePixelRatioF();
        const QSize target = size() * ratio;
        // A null m_scaled also leads here, so as long as a job is pending each repaint asks again.
        if (m_scaled.isNull() || m_scaledFor != target) {
            m_scaled = scaledPicture(target);
            m_scaled.setDevicePixelRatio(ratio);
            m_scaledFor = target;
        }
        QPainter p(this);
        if (!m_scaled.isNull())
            p.drawPixmap(0, 0, m_scaled);
        else if (m_work)
            paintRoughly(p, target, ratio);
    }
    // The base class paints last, so the frame lies over the picture.
    QFrame::paintEvent(event);
}

// ---------------------------------------------------------------- PictureButton

PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

void PictureButton::setPictures(const QPixmap& normal, const QPixmap& down)
{
    m_normal = normal;
    // Without a picture of its own, the active state shows the normal one.
    m_down = down.isNull() ? normal : down;
    if (!m_normal.isNull())
        setFixedSize(m_normal.size());
    // setFixedSize has just raised the minimum width to the full width, so the narrowing has to be
    // set up again.
    if (m_narrowable)
        setNarrowable(true);   // from the new picture's width
    updateGeometry();
    update();
}

void PictureButton::setNarrowable(bool on)
{
    m_narrowable = on;
    if (on) {
        // Works from the maximum width, so a fixed size must be set first: 72 gives a minimum of
        // 48. The maximum itself stays, so a second call gives the same result.
        setMinimumWidth(maximumWidth() * 2 / 3);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
}

QSize PictureButton::sizeHint() const
{
    if (!m_normal.isNull())
        return m_normal.size();
    return {150, 48};
}

void PictureButton::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Hover, focus, pressed and checked all share the down picture; a disabled button keeps the
    // normal one, dimmed.
    const bool active = isEnabled() && (isDown() || isChecked() || m_hover || hasFocus());
    if (!isEnabled())
        p.setOpacity(0.45);
    const QPixmap& pic = active ? m_down : m_normal;
    if (!pic.isNull()) {
        QRect target = rect();
        if (m_narrowable) {
            // a narrowed button shows its picture in proportion, not squeezed
            const QSize shown = pic.size().scaled(size(), Qt::KeepAspectRatio);
            target = QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
        }
        p.drawPixmap(target, pic);
    } else {
        // Without its pictures the button still shows what it is.
        QPainterPath path;
        // The inset keeps the antialiased outline inside the widget, where it is not clipped.
        path.addRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
        p.fillPath(path, active ? QColor(0x2f, 0x6f, 0xb5) : QColor(0xf2, 0xf6, 0xfb));
        p.setPen(QPen(QColor(0x8a, 0xa6, 0xc8), 1));
        p.drawPath(path);
    }
    // Feature buttons keep their caption, drawn over the picture; loadPictures empties the text of
    // the top and left buttons.
    if (!text().isEmpty()) {
        QFont f = font();
        f.setPixelSize(15);
        p.setFont(f);
        p.setPen(active ? QColor(Qt::white) : QColor(0x1f, 0x3b, 0x5c));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
}

// ---------------------------------------------------------------- ClickLabel

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left release inside the label counts, so a press can be called off by dragging away
    // before letting go.
    QLabel::mouseReleaseEvent(event);
    if (isEnabled() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// ---------------------------------------------------------------- NavigationPage

NavigationPage::NavigationPage(QWidget* parent) : PicturePanel(parent), m_panel(new QWidget(this))
{
    m_panel->setObjectName(QStringLiteral("ButtonPanel"));
}

void NavigationPage::centrePanel()
{
    // The panel takes its size from its grid first, because the position below depends on it.
    m_panel->adjustSize();
    // Sits 50 pixels left of the middle: four columns of 150 with gaps of 28 make 684, and on a
    // page 1000 wide left is 108. A panel larger than the page starts at 0, so its first buttons
    // stay reachable.
    const int left = (width() - m_panel->width()) / 2 - 50;
    const int top = (height() - m_panel->height()) / 2;
    m_panel->move(qMax(0, left), qMax(0, top));
}

void NavigationPage::resizeEvent(QResizeEvent* event)
{
    PicturePanel::resizeEvent(event);
    centrePanel();
}

// ---------------------------------------------------------------- TMainjc_frm

namespace {
// In page order and read by page index in loadPictures, so it needs kPageCount names.
const char* const kBackgrounds[] = {"BACK_jb", "BACK_jh", "BACK_xs", "BACK_tj", "BACK_cw", "BACK_sz", "BACK_ls"};
constexpr int kPageCount = 7;
constexpr int kColumns = 4;
}

QStringList TMainjc_frm::pageCaptions()
{
    // The accessible names of the pages. buildPages indexes this list and pageButtonCaptions by
    // page, so both need kPageCount entries in the same order.
    return {QStringLiteral("基础数据"), QStringLiteral("采购入库"), QStringLiteral("批发"), QStringLiteral("统计报表"),
            QStringLiteral("财务管理"), QStringLiteral("收支管理"), QStringLiteral("零售")};
}

QStringList TMainjc_frm::pageButtonCaptions()
{
    return {QStringLiteral("基本信息"), QStringLiteral("进货入库"), QStringLiteral("销售管理"), QStringLiteral("统计查询"),
            QStringLiteral("财务管理"), QStringLiteral("收支管理"), QStringLiteral("维修")};
}

TMainjc_frm::TMainjc_frm(QWidget* parent) : QMainWindow(parent), m_ui(std::make_unique<Ui::Mainjc_frm>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Mainjc_frm"));
    // The three builders come first: the lookups by id, showPage and loadPictures below need the
    // buttons and actions they make.
    buildTopButtons();
    buildPages();
    buildMenu();

    // Status bar: two progress panes and the agent text.
    for (int i = 0; i < 3; ++i) {
        // Only the third pane is a ClickLabel; the static_cast below depends on that.
        auto* pane = i == 2 ? new ClickLabel(this) : new QLabel(this);
        pane->setObjectName(QStringLiteral("RzStatusPane%1").arg(i + 1));
        pane->setMinimumWidth(i == 2 ? 320 : 160);
        pane->setContentsMargins(6, 0, 6, 0);
        m_panes[i] = pane;
        if (i == 2)
            m_ui->RzStatusBar1->addWidget(pane, 1);
        else
            m_ui->RzStatusBar1->addWidget(pane);
    }
    connect(static_cast<ClickLabel*>(m_panes[2]), &ClickLabel::clicked, this, &TMainjc_frm::openAgentDialog);
    auto* f7 = new QShortcut(QKeySequence(Qt::Key_F7), this);
    f7->setContext(Qt::WindowShortcut);
    connect(f7, &QShortcut::activated, this, &TMainjc_frm::openAgentDialog);

    // The resource libraries: without them the window works, lacking its pictures and title.
    try {
        SkinResources::LoadSkinResources();
        m_resourcesLoaded = true;
    } catch (const AppError& e) {
        Prompt::current().error(e.message(), Prompt::defaultCaption());
    }

    // The caption of this button is the user's own wording from the settings. The lookup gives
    // null when the table has no such entry.
    if (QAbstractButton* serial = buttonOf(QStringLiteral("RzBmpButton2")))
        serial->setText(dm().settings().readString(QStringLiteral("chother"), QStringLiteral("ch1"), QStringLiteral("串号")));

    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    showPage(0);
    if (m_resourcesLoaded)
        loadPictures();

    if (QAction* a = actionOf(QStringLiteral("N_connection")))
        a->setVisible(false);
    m_panes[2]->setText(dm().settings().readString(QStringLiteral("daili"), QStringLiteral("info")));
    updateCaption();
    // Keeps the title right when the shop's name is entered or changed after this point.
    connect(&dm(), &Tdm::companyChanged, this, &TMainjc_frm::updateCaption);
}

TMainjc_frm::~TMainjc_frm() = default;

void TMainjc_frm::buildTopButtons()
{
    auto* layout = static_cast<QHBoxLayout*>(m_ui->TopLinkPanel->layout());
    for (const NavEntry& e : Navigation::entries()) {
        if (e.place != NavEntry::Place::Top)
            continue;
        auto* b = new PictureButton(m_ui->TopLinkPanel);
        b->setObjectName(e.id);
        // The tag leads to the pictures: an id ending in 3 gives 102, and loadPictures subtracts
        // 100 and takes TOP_2 and TOP_DOWN_2. An id without a number gives 99, which loadPictures
        // skips.
        b->setTag(99 + e.id.mid(QStringLiteral("PNGButton").size()).toInt());
        b->setToolTip(e.caption);
        b->setAccessibleName(e.caption);
        b->setFixedSize(72, 84);
        b->setNarrowable(true);
        b->setFocusPolicy(Qt::NoFocus);   // only hovering lights a top button
        b->setEnabled(Navigation::isAvailable(e));
        // The handler keeps a copy of the id and looks the entry up at the click, so it holds no
        // reference to the loop variable.
        const QString id = e.id;
        connect(b, &QAbstractButton::clicked, this, [this, id] { runEntry(id); });
        layout->addWidget(b);
        m_buttons.insert(e.id, b);
    }
}

void TMainjc_frm::buildPages()
{
    auto* left = static_cast<QVBoxLayout*>(m_ui->Panel1->layout());
    m_pageGroup = new QButtonGroup(this);
    // Exactly one left button can be checked, and showPage keeps it in step with the visible page.
    m_pageGroup->setExclusive(true);
    const QStringList leftCaptions = pageButtonCaptions();
    const QStringList captions = pageCaptions();
    for (int i = 0; i < kPageCount; ++i) {
        auto* b = new PictureButton(m_ui->Panel1);
        b->setObjectName(QStringLiteral("RzBmpButton%1").arg(75 + i));
        // loadPictures subtracts 200 again to name the picture, so page 2 gets LEFT_2 and
        // LEFT_DOWN_2.
        b->setTag(200 + i);
        b->setCheckable(true);
        b->setFixedSize(150, 46);
        b->setFocusPolicy(Qt::NoFocus);   // the checked button shows the page; focus would light a second one
        b->setToolTip(leftCaptions[i]);
        b->setAccessibleName(leftCaptions[i]);
        m_pageGroup->addButton(b, i);
        left->addWidget(b);
        m_pageButtons.append(b);
        connect(b, &QAbstractButton::clicked, this, [this, i] { showPage(i); });

        auto* page = new NavigationPage(m_ui->PageClient);
        page->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        page->setAccessibleName(captions[i]);
        m_ui->PageClient->addWidget(page);
        m_pages.append(page);
    }
    // The stretch pushes what is added after it, the hot spot, to the lower end of the column.
    left->addStretch(1);
    auto* leftPicture2 = new QLabel(m_ui->Panel1);
    leftPicture2->setObjectName(QStringLiteral("ImageLeft2"));
    leftPicture2->hide();
    m_hotSpot = new ClickLabel(m_ui->Panel1);
    m_hotSpot->setObjectName(QStringLiteral("RzPanel3"));
    m_hotSpot->setFixedSize(88, 19);
    m_hotSpot->setCursor(Qt::PointingHandCursor);
    m_hotSpot->setEnabled(FormCatalog::hasAction(QStringLiteral("clear_hidden")));
    left->addWidget(m_hotSpot, 0, Qt::AlignHCenter);
    connect(m_hotSpot, &ClickLabel::clicked, this, [this] {
        // This click does not pass through Navigation::run, so it asks about the pending upgrade
        // itself.
        if (!Navigation::refusedBeforeUpgrade())
            guarded([&] { FormCatalog::runAction(QStringLiteral("clear_hidden"), actionContext()); });
    });

    // Feature buttons of each page, in the order of the navigation table.
    QList<int> placed(kPageCount, 0);
    QList<QGridLayout*> grids;
    for (NavigationPage* page : m_pages) {
        auto* grid = new QGridLayout(page->buttonPanel());
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(28);
        grid->setVerticalSpacing(22);
        grids.append(grid);
    }
    for (const NavEntry& e : Navigation::entries()) {
        // An entry with a page outside 0 to 6 is skipped; m_pages would be indexed out of range
        // otherwise.
        if (e.place != NavEntry::Place::Page || e.page < 0 || e.page >= kPageCount)
            continue;
        QWidget* panel = m_pages[e.page]->buttonPanel();
        auto* b = new PictureButton(panel);
        b->setObjectName(e.id);
        // The mark by which loadPictures recognises a feature button.
        b->setTag(100);
        b->setText(e.caption);
        b->setFixedSize(150, 48);
        b->setEnabled(Navigation::isAvailable(e));
        const QString id = e.id;
        connect(b, &QAbstractButton::clicked, this, [this, id] { runEntry(id); });
        // Registered before the hidden test, so buttonOf finds hidden buttons too, although they
        // take no cell in the grid.
        m_buttons.insert(e.id, b);
        if (e.hidden) {
            b->hide();
            continue;
        }
        const int n = placed[e.page]++;
        // Filled row by row: the sixth visible button has n = 5 and goes to row 1, column 1, both
        // counted from 0.
        grids[e.page]->addWidget(b, n / kColumns, n % kColumns);
    }
}

void TMainjc_frm::buildMenu()
{
    QMenu* file = m_ui->N_file;
    QMenu* help = m_ui->N_helpmenu;
    for (const NavEntry& e : Navigation::entries()) {
        if (e.place != NavEntry::Place::Menu)
            continue;
        QAction* a = nullptr;
        // The skin entry becomes a submenu. It stays empty until fillSkinMenu runs after the
        // login, and its own items do the work, so it gets no handler below.
        if (e.kind == NavEntry::Kind::Skins) {
            m_skinMenu = file->addMenu(e.caption);
            a = m_skinMenu->menuAction();
        } else if (e.id == QLatin1String("N_help") || e.id == QLatin1String("N_video")) {
            a = help->addAction(e.caption);
        } else if (e.id == QLatin1String("N_consult")) {
            a = m_ui->MainMenu1->addAction(e.caption);
        } else {
            // These three entries each begin a new group in the file menu.
            if (e.id == QLatin1String("N_clearall") || e.id == QLatin1String("N_login")
                || e.id == QLatin1String("N_upgrade"))
                file->addSeparator();
            a = file->addAction(e.caption);
        }
        a->setObjectName(e.id);
        a->setVisible(!e.hidden);
        a->setEnabled(Navigation::isAvailable(e));
        if (e.kind != NavEntry::Kind::Skins) {
            const QString id = e.id;
            connect(a, &QAction::triggered, this, [this, id] { runEntry(id); });
        }
        m_actions.insert(e.id, a);
    }
}

void TMainjc_frm::loadPictures()
{
    // An error midway leaves the remaining pictures out; a button without one draws its own shape
    // and the window stays usable.
    guarded([&] {
        ResourceLibrary lib(SkinResources::interfaceLibrary());
        lib.load();
        const auto file = [&](const QString& name) {
            return SkinResources::pixmapFrom(lib.data(QStringLiteral("FILE"), name));
        };
        const auto bitmap = [&](const QString& name) {
            return SkinResources::pixmapFrom(lib.data(QStringLiteral("BITMAP"), name));
        };
        // Feature buttons (Tag 100) take the button pictures of the main library.
        for (QAbstractButton* b : std::as_const(m_buttons)) {
            auto* pb = qobject_cast<PictureButton*>(b);
            if (pb && pb->tag() == 100)
                pb->setPictures(SkinResources::buttonUp(), SkinResources::buttonDown());
        }
        // Must follow the loop above: a top button whose id ends in 1 also has tag 100 and was
        // just given the feature pictures, which are replaced here. The parent test leaves the
        // real feature buttons alone.
        for (QAbstractButton* b : std::as_const(m_buttons)) {
            auto* pb = qobject_cast<PictureButton*>(b);
            if (!pb || pb->tag() < 100 || pb->parentWidget() != m_ui->TopLinkPanel)
                continue;
            const int n = pb->tag() - 100;
            pb->setText(QString());
            pb->setPictures(file(QStringLiteral("TOP_%1").arg(n)), file(QStringLiteral("TOP_DOWN_%1").arg(n)));
        }
        for (PictureButton* pb : std::as_const(m_pageButtons)) {
            const int n = pb->tag() - 200;
            pb->setText(QString());
            pb->setPictures(bitmap(QStringLiteral("LEFT_%1").arg(n)), bitmap(QStringLiteral("LEFT_DOWN_%1").arg(n)));
        }
        // A band short of width takes it from the end picture first (its left part gives way),
        // then from the buttons, which narrow; the product's lettering always stays whole.
        m_ui->ImageTop1->setPixmap(file(QStringLiteral("BACK_TOP1")));
        m_ui->ImageTop1->setMinimumWidth(FormLook::letteringWidth(m_ui->ImageTop1->pixmap()));
        m_ui->TopPanel->setPicture(file(QStringLiteral("BACK_TOP2")));
        m_ui->ImageTop3->setPixmap(file(QStringLiteral("BACK_TOP3")));
        m_ui->Panel1->setPicture(file(QStringLiteral("BACK_left1")));
        if (auto* left2 = m_ui->Panel1->findChild<QLabel*>(QStringLiteral("ImageLeft2")))
            left2->setPixmap(file(QStringLiteral("BACK_left2")));
        // Only the page backgrounds go through the worker; the other pictures here are set at
        // once.
        for (int i = 0; i < kPageCount; ++i)
            m_pages[i]->setPictureData(lib.data(QStringLiteral("FILE"), QString::fromLatin1(kBackgrounds[i])),
                                       PicturePanel::Mode::Cover);
        lib.release();
    });
}

void TMainjc_frm::updateCaption()
{
    setWindowTitle(SkinResources::productTitle() + dm().company().userunitname);
}

// Takes the user through the shop name, if it is missing, and the login, and reports where the
// start stopped. Pages and skin menu are completed only after a successful login.
TMainjc_frm::FirstShow TMainjc_frm::firstShow()
{
    if (ShopIdentity::isMissing()) {
        // The shop's name is written: the whole-file check must have passed first.
        if (!dmRun().fileCheckResult().isEmpty())
            return FirstShow::FileDamaged;
        // Any close of the company form other than accepting it ends the start before the login is
        // shown.
        if (FormCatalog::open(QStringLiteral("Company_frm")) != QDialog::Accepted)
            return FirstShow::CompanyCancelled;
    }
    const int login = ModalRunner::run(new TForm5);
    // Tested before the general case, since it too differs from Accepted and would otherwise be
    // reported as a cancelled login.
    if (login == TForm5::FileDamaged)
        return FirstShow::FileDamaged;
    if (login != QDialog::Accepted)
        return FirstShow::LoginCancelled;
    // centrePanel otherwise runs only on a resize, and the pictures may have changed the buttons'
    // sizes since then.
    for (NavigationPage* page : std::as_const(m_pages))
        page->centrePanel();
    fillSkinMenu();
    return FirstShow::LoggedIn;
}

void TMainjc_frm::fillSkinMenu()
{
    if (!m_skinMenu)
        return;
    // Clearing removes the old items, so the menu can be filled again without duplicates.
    m_skinMenu->clear();
    const auto addEntry = [this](const QString& caption, const QString& hint) {
        QAction* a = m_skinMenu->addAction(caption);
        a->setData(hint);
        a->setStatusTip(hint);
        connect(a, &QAction::triggered, this, [this, hint] { chooseSkin(hint); });
    };
    // The empty name stands for no skin file, and chooseSkin writes it as it is.
    addEntry(QStringLiteral("default"), QString());
    const QDir dir(AppPaths::file(QStringLiteral("data/skindata")));
    const QStringList files = dir.entryList({QStringLiteral("*.skn")}, QDir::Files, QDir::Name);
    for (const QString& f : files)
        addEntry(f, f);
}

void TMainjc_frm::chooseSkin(const QString& fileName)
{
    guarded([&] {
        // Written first, because applySkin takes its choice from this setting.
        dm().settings().writeString(QStringLiteral("skindata"), QStringLiteral("skin"), fileName);
        // An emptied setting takes effect at the next start.
        Startup::applySkin();
    });
}

// An unknown id gives null here and in actionOf.
QAbstractButton* TMainjc_frm::buttonOf(const QString& id) const { return m_buttons.value(id); }
QAction* TMainjc_frm::actionOf(const QString& id) const { return m_actions.value(id); }

PictureButton* TMainjc_frm::pageButton(int index) const
{
    return index >= 0 && index < m_pageButtons.size() ? m_pageButtons[index] : nullptr;
}

QWidget* TMainjc_frm::hotSpot() const { return m_hotSpot; }
int TMainjc_frm::currentPage() const { return m_ui->PageClient->currentIndex(); }

void TMainjc_frm::showPage(int index)
{
    if (index < 0 || index >= kPageCount)
        return;
    // setChecked does not emit clicked, so the button's handler does not call back into showPage.
    m_ui->PageClient->setCurrentIndex(index);
    m_pageButtons[index]->setChecked(true);
}

QLabel* TMainjc_frm::statusPane(int number) const
{
    // Panes are counted from 1, so statusPane(3) is m_panes[2], the agent text; other numbers give
    // null.
    return number >= 1 && number <= 3 ? m_panes[number - 1] : nullptr;
}

void TMainjc_frm::setProgressText(const QString& text)
{
    m_panes[1]->setText(text);
    // Painted at once: a clearing runs in the window's thread, and an update() would wait until it
    // is over.
    m_panes[1]->repaint();
}

FormCatalog::ActionContext TMainjc_frm::actionContext()
{
    FormCatalog::ActionContext c;
    c.window = this;
    // The callback holds this window's pointer, so the context must not be kept beyond the
    // window's life.
    c.progressText = [this](const QString& t) { setProgressText(t); };
    return c;
}

void TMainjc_frm::runEntry(const QString& id)
{
    // An id that is not in the table is ignored.
    if (const NavEntry* e = Navigation::find(id))
        Navigation::run(*e, actionContext());
}

void TMainjc_frm::relogin() { Navigation::relogin(this); }

namespace Navigation {
QDialog* helpViewer(const QString& path)
{
    // Has no parent, so whoever calls this takes over the dialog; run passes it to ModalRunner.
    auto* d = new QDialog;
    d->setObjectName(QStringLiteral("help_view"));
    d->setWindowTitle(QStringLiteral("使用说明"));
    auto* page = new QTextBrowser(d);
    page->setObjectName(QStringLiteral("WebBrowser1"));
    page->setOpenExternalLinks(false);   // links within the help only, never to the network
    page->setSource(QUrl::fromLocalFile(path));
    auto* layout = new QVBoxLayout(d);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Six tenths of the width and eight tenths of the height: 1920 x 1040 of free screen gives
    // 1152 x 832.
    d->resize(screen.width() * 6 / 10, screen.height() * 8 / 10);
    return d;
}

void run(const NavEntry& entry, const FormCatalog::ActionContext& context)
{
    // a form's entry is asked in open(), after its availability
    if (entry.kind != NavEntry::Kind::Form && refusedBeforeUpgrade())
        return;
    // Form entries go to open, which does its own checks; the other kinds have passed the upgrade
    // question above.
    switch (entry.kind) {
    case NavEntry::Kind::Form:
        open(entry);
        break;
    case NavEntry::Kind::Relogin:
        relogin(context.window);
        break;
    case NavEntry::Kind::Action:
        guarded([&] { FormCatalog::runAction(entry.form, context); });
        break;
    case NavEntry::Kind::HelpFile:
    case NavEntry::Kind::VideoHelp: {
        // A missing help file is reported; the hidden video entry stays silent.
        const bool help = entry.kind == NavEntry::Kind::HelpFile;
        // Both files are looked for in the program's folder and handed to the system to open.
        const QString path = AppPaths::file(help ? QStringLiteral("help.htm") : QStringLiteral("zysp.exe"));
        if (QFileInfo(path).isFile()) {
            // Without a program for the page, the help is shown in a viewer of our own.
            if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)) && help)
                ModalRunner::run(helpViewer(path));
        } else if (help)
            Prompt::current().warning(QStringLiteral("找不到使用说明：程序文件夹中没有 help.htm 文件。"));
        break;
    }
    // Nothing to run: the submenu's items call chooseSkin directly.
    case NavEntry::Kind::Skins:
        break;
    }
}

void relogin(QWidget* parent)
{
    // Every result but Accepted ends the program, so a cancelled login does not return to the
    // former user's session.
    if (ModalRunner::run(new TForm5(parent)) != QDialog::Accepted)
        Startup::endProgram();
}
}

void TMainjc_frm::openAgentDialog()
{
    // Reached by F7 and by a click on the third pane; does nothing while the form is not in the
    // catalog.
    if (FormCatalog::has(QStringLiteral("daili_frm")))
        guarded([] { FormCatalog::open(QStringLiteral("daili_frm")); });
}

// Accepts the close only after two steps in a fixed order: the verdict on the file, then the exit
// backup. Either one can keep the window open by ignoring the event.
void TMainjc_frm::closeEvent(QCloseEvent* event)
{
    // An end before the whole-file check's verdict waits for it in view (the backup copies a
    // checked file, and the clean exit's mark needs the verdict). A damaged file keeps the window:
    // the start's watch ends the run with the check's advice.
    if (hasDm() && !dmRun().fileCheckDone() && !dmRun().awaitFileCheckAtExit().isEmpty()) {
        event->ignore();
        return;
    }
    // The exit backup may keep the window open (Cancel).
    if (FormCatalog::hasAction(QStringLiteral("exit_backup"))) {
        // Without a registered backup action this step is skipped and the window closes.
        bool mayClose = true;  // stays true when the backup itself failed
        guarded([&] { mayClose = FormCatalog::runAction(QStringLiteral("exit_backup"), actionContext()); });
        if (!mayClose) {
            event->ignore();
            return;
        }
    }
    event->accept();
}
