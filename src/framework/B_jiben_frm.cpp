/*
 * Joins a toolbar, a search bar, a tree page and a grid into one window and sends user actions
 * from them to virtual hooks. The hooks are called from lambdas when a signal arrives, so a
 * derived list's override is reached although the base constructor made the connection. Showing
 * the window runs FormCreate once and FormShow after it, while FormActivate comes separately from
 * the activation watcher. Work on rows and layout is passed on to the list and the grid, so little
 * state is kept here beyond the created mark.
 */
#include "B_jiben_frm.h"
#include "ui_B_jiben_frm.h"

#include "DataGrid.h"
#include "EnterAsTab.h"
#include "FormLook.h"
#include "WriteFailure.h"
#include "zd_caozuo_frm.h"
#include "core/FieldCaptions.h"
#include "core/SlotGuard.h"

#include <QAction>
#include <QKeyEvent>
#include <QShowEvent>
#include <QStyle>
#include <QTabBar>

TB_jiben_frm::TB_jiben_frm(QWidget* parent) : QDialog(parent), ui(new Ui::B_jiben_frm)
{
    ui->setupUi(this);
    // This replaces the whole flag set: the dialog becomes an ordinary window with minimise and
    // maximise buttons.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    toolbar = ui->RzToolbar1;
    addButton = ui->RzToolButton1;
    modifyButton = ui->RzToolButton3;
    deleteButton = ui->RzToolButton2;
    searchEdit = ui->RzEdit1;
    searchButton = ui->RzBitBtn1;
    showAllButton = ui->RzBitBtn2;
    leftPages = ui->RzPageControl1;
    treePage = ui->TabSheet1;
    tree = ui->RzTreeView1;
    grid = ui->DBGridEh1;
    statusBar = ui->RzStatusBar1;
    // The list is built on the grid, so the grid pointer must be set first; the popup entries and
    // hooks below use both.
    list = new GridList(grid, GridList::Rows::Sql);
    new FormActivation(this, [this] { guarded([&] { FormActivate(); }); });

    addButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    modifyButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    deleteButton->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    for (QToolButton* b : {addButton, modifyButton, deleteButton})
        b->setIconSize(QSize(20, 20));

    ui->lowerArea->hide();
    // A pane with factor 0 keeps its size when the window grows. Extra height therefore goes to
    // the upper pane, and extra width to the pane right of the tree.
    ui->gridSplitter->setStretchFactor(0, 1);
    ui->gridSplitter->setStretchFactor(1, 0);
    ui->mainSplitter->setStretchFactor(0, 0);
    ui->mainSplitter->setStretchFactor(1, 1);
    // Only the proportion counts when the splitter's real width differs from the sum of 943.
    ui->mainSplitter->setSizes({143, 800});

    // the popup: the base's own entries; the grid's built-in ones stay out of a master list
    list->ownPopupOnly();
    hideColumnAction = list->addPopupAction(QStringLiteral("N1"), QStringLiteral("隐藏选中列"), [this] { hideSelectedColumn(); });
    showColumnsAction = list->addPopupAction(QStringLiteral("N2"), QStringLiteral("显示全部列"), [this] { showAllColumns(); });
    saveLayoutAction = list->addPopupAction(QStringLiteral("N3"), QStringLiteral("保存布局"), [this] { saveLayout(); });
    captionsAction = list->addPopupAction(QStringLiteral("N4"), QStringLiteral("修改显示列"), [this] { editCaptions(); });
    list->addPopupSeparator()->setObjectName(QStringLiteral("N5"));

    connect(searchButton, &QPushButton::clicked, this, [this] { guarded([&] { search(); }); });
    connect(showAllButton, &QPushButton::clicked, this, [this] { guarded([&] { showAll(); }); });
    // Enter in the search edit searches; the key goes no further
    new KeyPreview(this, [this](QWidget* target, QKeyEvent* e) {
        // Both the main Return key and the keypad Enter count. False lets other keys, and Enter in
        // other widgets, go their usual way.
        if (target != searchEdit || (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter))
            return false;
        guarded([&] { search(); });
        return true;
    });
    connect(addButton, &QToolButton::clicked, this, [this] { guarded([&] { add(); }); });
    connect(modifyButton, &QToolButton::clicked, this, [this] { guarded([&] { modify(); }); });
    // The one hook here that runs under guardedWrite, with its own failure text, because it
    // deletes data.
    connect(deleteButton, &QToolButton::clicked, this, [this] { guardedWrite(QStringLiteral("删除失败："), [&] { remove(); }); });
    connect(grid, &DataGrid::titleClicked, this, [this](int c) { guarded([&] { titleClicked(c); }); });
    // The signal's argument is dropped, so an override of rowChosen has to find the chosen row
    // itself.
    connect(grid, &DataGrid::activated, this, [this](int) { guarded([&] { rowChosen(); }); });
    connect(tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { guarded([&] { treeClicked(item); }); });
}

// Frees only the structure of pointers; the widgets are children of the dialog and go with it in
// the QDialog destructor.
TB_jiben_frm::~TB_jiben_frm() { delete ui; }

// Later calls line up in call order: with three buttons and the spacer the count is 4, so the new
// one goes in at index 3 and the spacer moves to 4. The button comes back unconnected; the caller
// attaches its action.
QToolButton* TB_jiben_frm::addToolButton(const QString& objectName, const QString& text, const QIcon& icon)
{
    auto* b = new QToolButton(toolbar);
    b->setObjectName(objectName);
    b->setText(text);
    b->setIcon(icon);
    b->setIconSize(QSize(20, 20));
    b->setMinimumSize(60, 40);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // before the spacer that closes the row
    ui->toolbarLayout->insertWidget(ui->toolbarLayout->count() - 1, b);
    return b;
}

QPushButton* TB_jiben_frm::addSearchButton(const QString& objectName, const QString& text)
{
    auto* b = new QPushButton(text, ui->searchBar);
    b->setObjectName(objectName);
    // Push buttons in a QDialog are auto-default otherwise, and Enter could then click this one.
    b->setAutoDefault(false);
    ui->searchLayout->insertWidget(ui->searchLayout->count() - 1, b);
    return b;
}

void TB_jiben_frm::setTreeVisible(bool visible) { leftPages->setVisible(visible); }

// The lower area becomes the panel's parent and so its owner. Null only hides the area: a panel
// given earlier stays in the layout and shows again, above the new one, on a later call.
void TB_jiben_frm::setLowerContent(QWidget* content)
{
    if (!ui->lowerArea->layout()) {
        auto* l = new QVBoxLayout(ui->lowerArea);
        l->setContentsMargins(0, 0, 0, 0);
    }
    if (content) {
        content->setParent(ui->lowerArea);
        ui->lowerArea->layout()->addWidget(content);
    }
    ui->lowerArea->setVisible(content != nullptr);
}

void TB_jiben_frm::ensureCreated()
{
    if (m_created)
        return;
    // Set before the call, so that a FormCreate which leads back here does not run twice.
    m_created = true;
    FormCreate();
}

void TB_jiben_frm::retitleColumns() { list->retitle(); }

QRect TB_jiben_frm::geometryFor(const QRect& workArea) { return FormLook::listGeometry(workArea); }

void TB_jiben_frm::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example after minimising. Skipping
    // them keeps the size and place the user gave the window.
    if (!event->spontaneous()) {
        ensureCreated();
        guarded([&] { FormShow(); });
    }
    QDialog::showEvent(event);
}

void TB_jiben_frm::FormCreate()
{
    // the toolbar picture stands at the right end, clear of the buttons
    const QString picture = FormLook::bannerBackground(
        QStringLiteral("QFrame#RzToolbar1"),
        QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f8fd, stop:1 #d9e5f3)"), true,
        QStringLiteral("data/image/top.bmp"));
    // Appended after a line break, so the rules the toolbar already has stay in force.
    if (!picture.isEmpty())
        toolbar->setStyleSheet(toolbar->styleSheet() + QLatin1Char('\n') + picture);
    leftPages->tabBar()->hide();
    leftPages->setCurrentIndex(0);
    grid->setLayoutSection(QString());
}

void TB_jiben_frm::FormShow() { FormLook::fitToWorkArea(this); }

void TB_jiben_frm::FormActivate() { list->restoreLayout(); }

void TB_jiben_frm::hideSelectedColumn() { grid->hideSelectedColumn(); }

void TB_jiben_frm::showAllColumns() { grid->showAllColumns(); }

void TB_jiben_frm::saveLayout() { list->saveLayout(); }

void TB_jiben_frm::editCaptions()
{
    // A caption section that belongs to no area gives null, and then no dialog opens.
    if (const FieldCaptions::Area* a = FieldCaptions::areaBySection(list->captionSection()))
        Tzd_caozuo_frm::open(*a);
}

// The column selected here is the one hideSelectedColumn later works on.
void TB_jiben_frm::titleClicked(int column) { grid->setSelectedColumn(column); }

void TB_jiben_frm::search() { list->search(searchEdit->text()); }

void TB_jiben_frm::showAll() { list->showAll(); }
