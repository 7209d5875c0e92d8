/*
 * Builds navigation windows out of NavEntry tables. ShellEntries makes the entries and their
 * buttons, ShellPage lays one list out in a grid, and TMain_frm spreads its list over a top row,
 * six form pages and a folding panel on page 2. In both windows a click on an entry's button asks
 * context() for the window and passes it with the entry to Navigation::run(). One page number
 * serves the page stack and m_pages, so pages must be added to both in the same order before
 * showPage() is called.
 */
#include "Main_frm.h"
#include "ui_Main_frm.h"

#include "framework/SkinResources.h"
#include "core/AppError.h"
#include "core/ResourceLibrary.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"
#include "shell/forms/mainjc_frm.h"

#include <QGridLayout>
#include <QLinearGradient>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------- ShellEntries

namespace ShellEntries {
namespace {
// Gives the entry its defaults: it stands on a page until the caller sets another place. Captions
// are read as UTF-8 because they hold Chinese text, while form names and rights are read as
// Latin-1.
NavEntry make(const QString& id, const char* caption, NavEntry::Kind kind)
{
    NavEntry e;
    e.id = id;
    e.caption = QString::fromUtf8(caption);
    e.place = NavEntry::Place::Page;
    e.kind = kind;
    return e;
}
}

// An entry without a right gets no refusal text either; with one, youNoRight only picks between
// the two wordings.
NavEntry form(const QString& id, const char* caption, const char* form, const char* right, bool youNoRight)
{
    NavEntry e = make(id, caption, NavEntry::Kind::Form);
    e.form = QString::fromLatin1(form);
    e.right = QString::fromLatin1(right);
    if (!e.right.isEmpty())
        e.refusal = youNoRight ? QStringLiteral("您没有权限") : QStringLiteral("没有权限");
    return e;
}

// For an Action entry the form field holds the key of the flow, not a form's name.
NavEntry flow(const QString& id, const char* caption, const char* key)
{
    NavEntry e = make(id, caption, NavEntry::Kind::Action);
    e.form = QString::fromLatin1(key);
    return e;
}

NavEntry videoHelp(const QString& id, const char* caption) { return make(id, caption, NavEntry::Kind::VideoHelp); }
NavEntry login(const QString& id, const char* caption) { return make(id, caption, NavEntry::Kind::Relogin); }

// The button keeps its own copy of the entry but asks context only at the click, so whatever
// context refers to must live as long as the button. Whether the entry is available is tested
// once, here.
PictureButton* makeButton(const NavEntry& entry, QWidget* parent, const Context& context)
{
    auto* b = new PictureButton(parent);
    b->setObjectName(entry.id);
    b->setText(entry.caption);
    b->setAccessibleName(entry.caption);
    b->setTag(100);
    b->setPictures(SkinResources::buttonUp(), SkinResources::buttonDown());
    b->setFixedSize(150, 48);
    b->setEnabled(Navigation::isAvailable(entry));
    if (entry.hidden)
        b->hide();
    QObject::connect(b, &QAbstractButton::clicked, b, [entry, context] { Navigation::run(entry, context()); });
    return b;
}
}

// ---------------------------------------------------------------- ShellPage

ShellPage::ShellPage(const QString& objectName, const QString& title, const QList<NavEntry>& entries, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    guarded([] { SkinResources::LoadSkinResources(); });
    move(0, 0);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(28, 24, 28, 24);
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("ButtonPanel"));
    auto* grid = new QGridLayout(m_area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(18);
    int placed = 0;
    // Hidden entries get a button too, so that m_buttons knows their ids, but no grid cell. With
    // three to a row, the fifth visible entry has placed at 4 and lands in row 1, column 1, both
    // counted from 0.
    for (const NavEntry& e : entries) {
        PictureButton* b = ShellEntries::makeButton(e, m_area, [this] { return context(); });
        m_buttons.insert(e.id, b);
        if (e.hidden)
            continue;
        grid->addWidget(b, placed / 3, placed % 3);
        ++placed;
    }
    box->addWidget(m_area);
    box->addStretch(1);

    // The pictures come from the interface library; a damaged one is named.
    guarded([] {
        ResourceLibrary lib(SkinResources::interfaceLibrary());
        lib.load();
        lib.release();
    });
}

FormCatalog::ActionContext ShellPage::context()
{
    FormCatalog::ActionContext c;
    c.window = this;
    return c;
}

// ---------------------------------------------------------------- TMain_frm

namespace {
using ShellEntries::form;
// Must stay one more than the number of categoryCaptions(), as buildPages() reads caption i - 1
// for each page i.
constexpr int kPages = 7;   // the category page and six pages of forms
constexpr int kColumns = 4;

// The main window's page pictures carry that window's page names; these pages get a plain wash.
void paintPage(QWidget* page)
{
    QLinearGradient wash(0, 0, 0, 1);
    wash.setCoordinateMode(QGradient::ObjectMode);
    wash.setColorAt(0, QColor(0xf7, 0xfa, 0xfd));
    wash.setColorAt(1, QColor(0xe3, 0xec, 0xf7));
    QPalette pal = page->palette();
    pal.setBrush(QPalette::Window, wash);
    page->setPalette(pal);
    // A child widget does not paint its palette's Window brush unless told to fill its background.
    page->setAutoFillBackground(true);
}

// The id is the form's key with t_ in front, so dt_jiben_frm becomes t_dt_jiben_frm. The right is
// empty, so the entry carries no refusal text.
NavEntry onTop(const char* caption, const char* key)
{
    NavEntry e = form(QStringLiteral("t_%1").arg(QLatin1String(key)), caption, key, "");
    e.place = NavEntry::Place::Top;
    return e;
}

// The bundle panel of the sales page.
bool inBundle(const NavEntry& e)
{
    return e.page == 2
        && (e.form == QLatin1String("kbzengjia_frm") || e.form == QLatin1String("kbcaifen_frm")
            || e.form == QLatin1String("cfsp_pt_frm"));
}

const QString kBundleSection = QStringLiteral("Main_frm");
const QString kBundleKey = QStringLiteral("Rzspdabao");
QString bundleText(bool expanded) { return expanded ? QStringLiteral("默认展开") : QStringLiteral("默认收起"); }
}

QStringList TMain_frm::categoryCaptions()
{
    return {QStringLiteral("采购管理"), QStringLiteral("销售管理"), QStringLiteral("仓库管理"),
            QStringLiteral("单据中心"), QStringLiteral("收支管理"), QStringLiteral("维修管理")};
}

// Built at the first call and kept for the run. The order within a place is the order of its
// buttons.
const QList<NavEntry>& TMain_frm::entries()
{
    static const QList<NavEntry> table = [] {
        QList<NavEntry> t;
        NavEntry video = ShellEntries::videoHelp(QStringLiteral("t_video"), "视频帮助");
        video.place = NavEntry::Place::Top;
        t << onTop("系统设置", "dt_peizhi_frm") << onTop("基本信息", "dt_jiben_frm") << onTop("积分", "jf_peizhi_frm")
          << video;
        t << Navigation::pageShellEntries();
        return t;
    }();
    return table;
}

TMain_frm::TMain_frm(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::Main_frm>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Main_frm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    guarded([] { SkinResources::LoadSkinResources(); });

    auto* top = static_cast<QHBoxLayout*>(m_ui->TopButtons->layout());
    for (const NavEntry& e : entries()) {
        if (e.place != NavEntry::Place::Top)
            continue;
        PictureButton* b = ShellEntries::makeButton(e, m_ui->TopButtons, [this] { return context(); });
        b->setFixedSize(110, 40);
        b->setFocusPolicy(Qt::NoFocus);   // only hovering lights a top button
        top->addWidget(b);
        m_buttons.insert(e.id, b);
    }
    // The way back is no NavEntry, as it only switches pages. It goes into m_buttons under its
    // object name, where backButton() finds it.
    auto* back = new PictureButton(m_ui->TopButtons);
    back->setObjectName(QStringLiteral("t_back"));
    back->setText(QStringLiteral("返回"));
    back->setTag(100);
    back->setPictures(SkinResources::buttonUp(), SkinResources::buttonDown());
    back->setFixedSize(110, 40);
    back->setFocusPolicy(Qt::NoFocus);
    connect(back, &QAbstractButton::clicked, this, [this] { showPage(0); });
    top->addWidget(back);
    m_buttons.insert(back->objectName(), back);

    // The order matters: buildCategories() adds page 0, buildPages() adds the rest and makes the
    // bundle header and label, and only then can showPage() and setBundleExpanded() use them.
    buildCategories();
    buildPages();
    showPage(0);

    m_ui->RzLabel1->setText(dm().company().userunitname);
    setBundleExpanded(dm().settings().readInteger(kBundleSection, kBundleKey, 0) != 0);
    m_bundleLabel->setText(bundleText(bundleExpanded()));
}

TMain_frm::~TMain_frm() = default;

// Makes page 0. Button i counts from 0 and opens page i + 1: for i = 4 that is page 5, from row 1,
// column 1 of the grid.
void TMain_frm::buildCategories()
{
    auto* page = new NavigationPage(m_ui->RzPageControl1);
    page->setObjectName(QStringLiteral("TabSheet1"));
    paintPage(page);
    m_ui->RzPageControl1->addWidget(page);
    m_pages.append(page);
    auto* grid = new QGridLayout(page->buttonPanel());
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(36);
    grid->setVerticalSpacing(28);
    const QStringList captions = categoryCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new PictureButton(page->buttonPanel());
        b->setObjectName(QStringLiteral("RzBmpButton%1").arg(i + 1));
        b->setTag(i + 1);   // the page it leads to
        b->setText(captions[i]);
        b->setToolTip(captions[i]);
        b->setAccessibleName(captions[i]);
        b->setPictures(SkinResources::buttonUp(), SkinResources::buttonDown());
        b->setFixedSize(180, 60);
        const int target = i + 1;
        connect(b, &QAbstractButton::clicked, this, [this, target] { showPage(target); });
        grid->addWidget(b, i / 3, i % 3);
        m_categories.append(b);
    }
}

// Works in three steps: empty pages with a grid each, then the bundle panel, then the buttons,
// which need both as parents. Entries whose page lies outside 1 to 6 get no button here.
void TMain_frm::buildPages()
{
    QList<QGridLayout*> grids;
    // placed and grids are indexed by page number; page 0 holds no form buttons, so its null grid
    // only keeps the numbers in step.
    QList<int> placed(kPages, 0);
    grids.append(nullptr);
    for (int i = 1; i < kPages; ++i) {
        auto* page = new NavigationPage(m_ui->RzPageControl1);
        page->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        page->setAccessibleName(categoryCaptions().at(i - 1));
        paintPage(page);
        m_ui->RzPageControl1->addWidget(page);
        m_pages.append(page);
        auto* box = new QVBoxLayout(page->buttonPanel());
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(24);
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(28);
        grid->setVerticalSpacing(22);
        box->addLayout(grid);
        grids.append(grid);
    }

    // The bundle panel of the sales page: a header that folds it, and a label that sets how it
    // opens next time.
    QWidget* salesPanel = m_pages[2]->buttonPanel();
    auto* bundle = new QFrame(salesPanel);
    bundle->setObjectName(QStringLiteral("RzGroupBar1"));
    bundle->setStyleSheet(QStringLiteral(
        "#RzGroupBar1 { border: 1px solid #b5c7de; border-radius: 6px; background: rgba(255, 255, 255, 150); }"));
    auto* bundleBox = new QVBoxLayout(bundle);
    bundleBox->setContentsMargins(10, 6, 10, 10);
    auto* header = new QHBoxLayout;
    m_bundleHeader = new QToolButton(bundle);
    m_bundleHeader->setObjectName(QStringLiteral("RzGroup1"));
    m_bundleHeader->setText(QStringLiteral("打包与拆分"));
    m_bundleHeader->setCheckable(true);
    m_bundleHeader->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_bundleHeader->setAutoRaise(true);
    m_bundleLabel = new ClickLabel(bundle);
    m_bundleLabel->setObjectName(QStringLiteral("RzLabel2"));
    m_bundleLabel->setCursor(Qt::PointingHandCursor);
    m_bundleLabel->setStyleSheet(QStringLiteral("color: #1f5799; text-decoration: underline;"));
    header->addWidget(m_bundleHeader);
    header->addStretch(1);
    header->addWidget(m_bundleLabel);
    bundleBox->addLayout(header);
    m_bundleBody = new QWidget(bundle);
    auto* bodyRow = new QHBoxLayout(m_bundleBody);
    bodyRow->setContentsMargins(0, 4, 0, 0);
    bodyRow->setSpacing(28);
    bundleBox->addWidget(m_bundleBody);
    // The grid was added to this layout first, so the bundle comes under the page's ordinary
    // buttons. The cast holds because the loop above gave each panel a QVBoxLayout.
    static_cast<QVBoxLayout*>(salesPanel->layout())->addWidget(bundle);
    // This connection must exist before the constructor unfolds the panel, because
    // setBundleExpanded() then does its work through the toggled signal.
    connect(m_bundleHeader, &QToolButton::toggled, this, [this](bool on) { setBundleExpanded(on); });
    connect(m_bundleLabel, &ClickLabel::clicked, this, [this] { guarded([&] { flipBundleDefault(); }); });

    for (const NavEntry& e : entries()) {
        if (e.place != NavEntry::Place::Page || e.page < 1 || e.page >= kPages)
            continue;
        const bool bundled = inBundle(e);
        QWidget* parent = bundled ? m_bundleBody : m_pages[e.page]->buttonPanel();
        PictureButton* b = ShellEntries::makeButton(e, parent, [this] { return context(); });
        m_buttons.insert(e.id, b);
        if (bundled) {
            bodyRow->addWidget(b);
            continue;
        }
        // Only unbundled buttons are counted, so bundled ones leave no gap. With four columns, the
        // sixth on a page has n = 5 and goes to row 1, column 1.
        const int n = placed[e.page]++;
        grids[e.page]->addWidget(b, n / kColumns, n % kColumns);
    }
    bodyRow->addStretch(1);
}

QString TMain_frm::caption() const { return SkinResources::productTitle() + dm().company().userunitname; }

FormCatalog::ActionContext TMain_frm::context()
{
    FormCatalog::ActionContext c;
    c.window = this;
    return c;
}

QAbstractButton* TMain_frm::categoryButton(int page) const
{
    return page >= 1 && page <= m_categories.size() ? m_categories[page - 1] : nullptr;
}

QAbstractButton* TMain_frm::backButton() const { return m_buttons.value(QStringLiteral("t_back")); }

int TMain_frm::currentPage() const { return m_ui->RzPageControl1->currentIndex(); }

// A number outside 0 to 6 changes nothing. The title follows the page: page 2 shows caption 1,
// 销售管理.
void TMain_frm::showPage(int page)
{
    if (page < 0 || page >= kPages)
        return;
    m_ui->RzPageControl1->setCurrentIndex(page);
    m_pages[page]->centrePanel();
    // A category page is named by its button; the first page by the product and the shop.
    setWindowTitle(page == 0 ? caption() : categoryCaptions().at(page - 1));
}

bool TMain_frm::bundleExpanded() const { return m_bundleHeader->isChecked(); }

// The header's checked state is the one record of the fold. After a click it already equals
// expanded, so the arrow, the body and the position are set at once. When code asks for a change,
// setChecked() emits toggled, which calls back here with the state now equal; the outer call then
// returns, so the work is done once.
void TMain_frm::setBundleExpanded(bool expanded)
{
    if (m_bundleHeader->isChecked() != expanded) {
        m_bundleHeader->setChecked(expanded);   // comes back here through toggled
        return;
    }
    m_bundleHeader->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_bundleBody->setVisible(expanded);
    m_pages[2]->centrePanel();
}

// Flips the stored choice, not the present fold: with 0 stored it writes 1 and the label reads
// 默认展开, while the panel stays as it is. A failed write throws before the label changes, so the
// label goes on showing the old choice.
void TMain_frm::flipBundleDefault()
{
    const bool expand = dm().settings().readInteger(kBundleSection, kBundleKey, 0) == 0;
    if (!dm().settings().writeInteger(kBundleSection, kBundleKey, expand ? 1 : 0))
        throw AppError(QStringLiteral("无法保存设置"));
    m_bundleLabel->setText(bundleText(expand));
}
