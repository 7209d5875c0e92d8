/*
 * Runs a list window: a toolbar, a search bar, a tree page and a grid fed by a single
 * SqlListModel. The constructor routes the widgets' signals through guarded() into virtual
 * handlers, so a derived list changes behaviour by overriding, with no reconnecting. The derived
 * list supplies columns and a query; showing the window then runs FormCreate once and FormShow
 * after it. Search, reload and retitling all work on the shared model, and the record getters read
 * the grid's current row.
 */
#include "B_jiben_frm.h"
#include "ui_B_jiben_frm.h"

#include "DataGrid.h"
#include "EnterAsTab.h"
#include "FormLook.h"
#include "ListReload.h"
#include "QuickFilter.h"
#include "SqlListModel.h"
#include "zd_caozuo_frm.h"
#include "core/FieldCaptions.h"
#include "core/SlotGuard.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QShowEvent>
#include <QStyle>
#include <QTabBar>

TB_jiben_frm::TB_jiben_frm(QWidget* parent) : QDialog(parent), ui(new Ui::B_jiben_frm)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    RzToolbar1 = ui->RzToolbar1;
    RzToolButton1 = ui->RzToolButton1;
    RzToolButton3 = ui->RzToolButton3;
    RzToolButton2 = ui->RzToolButton2;
    RzEdit1 = ui->RzEdit1;
    RzBitBtn1 = ui->RzBitBtn1;
    RzBitBtn2 = ui->RzBitBtn2;
    RzPageControl1 = ui->RzPageControl1;
    TabSheet1 = ui->TabSheet1;
    RzTreeView1 = ui->RzTreeView1;
    DBGridEh1 = ui->DBGridEh1;
    RzStatusBar1 = ui->RzStatusBar1;
    ADOQuery = new SqlListModel(this);
    ADOQuery->setObjectName(QStringLiteral("ADOQuery"));
    DBGridEh1->setModel(ADOQuery);
    // The lambda resolves FormActivate when it runs, so a derived override is reached. A direct
    // call from this constructor would run the base version.
    new FormActivation(this, [this] { guarded([&] { FormActivate(); }); });

    RzToolButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    RzToolButton3->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    RzToolButton2->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    for (QToolButton* b : {RzToolButton1, RzToolButton3, RzToolButton2})
        b->setIconSize(QSize(20, 20));

    // Stays hidden until setLowerContent is given a panel.
    ui->lowerArea->hide();
    // Factor 0 keeps a pane's size when the window is resized and factor 1 takes the difference:
    // the first pane grows here, the second one in mainSplitter.
    ui->gridSplitter->setStretchFactor(0, 1);
    ui->gridSplitter->setStretchFactor(1, 0);
    ui->mainSplitter->setStretchFactor(0, 0);
    ui->mainSplitter->setStretchFactor(1, 1);
    // Starting split, roughly 15 to 85 (143 of 943). On later resizes the zero factor above leaves
    // the first pane as it is.
    ui->mainSplitter->setSizes({143, 800});

    // the popup: the base's own entries; the grid's built-in ones stay out of a master list
    DBGridEh1->hideStandardMenuEntries();
    N1 = new QAction(QStringLiteral("隐藏选中列"), this);
    N2 = new QAction(QStringLiteral("显示全部列"), this);
    N3 = new QAction(QStringLiteral("保存布局"), this);
    N4 = new QAction(QStringLiteral("修改显示列"), this);
    N1->setObjectName(QStringLiteral("N1"));
    N2->setObjectName(QStringLiteral("N2"));
    N3->setObjectName(QStringLiteral("N3"));
    N4->setObjectName(QStringLiteral("N4"));
    // The list order is the menu order. The separator added after it closes the base group, so
    // entries from addPopupAction come below it.
    for (QAction* a : {N1, N2, N3, N4})
        DBGridEh1->addMenuAction(a);
    DBGridEh1->addMenuSeparator()->setObjectName(QStringLiteral("N5"));

    connect(N1, &QAction::triggered, this, [this] { guarded([&] { N1Click(); }); });
    connect(N2, &QAction::triggered, this, [this] { guarded([&] { N2Click(); }); });
    connect(N3, &QAction::triggered, this, [this] { guarded([&] { N3Click(); }); });
    connect(N4, &QAction::triggered, this, [this] { guarded([&] { N4Click(); }); });
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { guarded([&] { RzBitBtn1Click(); }); });
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { guarded([&] { RzBitBtn2Click(); }); });
    // Enter in the search edit searches; the key goes no further
    new KeyPreview(this, [this](QWidget* target, QKeyEvent* e) {
        // Key_Return is the main key and Key_Enter the keypad one. Returning false leaves other
        // keys, and keys for other widgets, to their normal handling.
        if (target != RzEdit1 || (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter))
            return false;
        guarded([&] { RzBitBtn1Click(); });
        return true;
    });
    connect(RzToolButton1, &QToolButton::clicked, this, [this] { guarded([&] { RzToolButton1Click(); }); });
    connect(RzToolButton3, &QToolButton::clicked, this, [this] { guarded([&] { RzToolButton3Click(); }); });
    connect(RzToolButton2, &QToolButton::clicked, this, [this] { guarded([&] { RzToolButton2Click(); }); });
    connect(DBGridEh1, &DataGrid::titleClicked, this, [this](int c) { guarded([&] { DBGridEh1TitleClick(c); }); });
    // The signal's argument is dropped; an override finds its row through currentValue or
    // currentRecord.
    connect(DBGridEh1, &DataGrid::activated, this, [this](int) { guarded([&] { DBGridEh1DblClick(); }); });
    connect(RzTreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { guarded([&] { RzTreeView1Click(item); }); });
}

TB_jiben_frm::~TB_jiben_frm() { delete ui; }

// Changes a copy, as the caller's list is const. Without a caption section the given titles stay
// as they are. The section is kept because retitleColumns and N4Click look it up later.
void TB_jiben_frm::setColumnTable(const GridColumns& columns, const QString& captionSection)
{
    m_captionSection = captionSection;
    GridColumns cols = columns;
    if (!captionSection.isEmpty())
        for (GridColumn& c : cols)
            c.title = FieldCaptions::columnTitle(captionSection, c.field);
    ADOQuery->setColumns(cols);
}

void TB_jiben_frm::setListQuery(const QString& selectSql, const QVariantList& binds, const QString& keyColumn)
{
    ADOQuery->setQuery(selectSql, binds, keyColumn);
}

// The toolbar owns the button, and the caller connects the returned pointer. The insert index is
// count - 1: with three buttons and the closing spacer the count is 4, so the new button lands at
// index 3 and the spacer moves to 4.
QToolButton* TB_jiben_frm::addToolButton(const QString& objectName, const QString& text, const QIcon& icon)
{
    auto* b = new QToolButton(RzToolbar1);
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
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could press this
    // one.
    b->setAutoDefault(false);
    // Goes in before the last layout item, as in addToolButton.
    ui->searchLayout->insertWidget(ui->searchLayout->count() - 1, b);
    return b;
}

QAction* TB_jiben_frm::addPopupAction(const QString& objectName, const QString& text)
{
    auto* a = new QAction(text, this);
    a->setObjectName(objectName);
    DBGridEh1->addMenuAction(a);
    return a;
}

void TB_jiben_frm::setTreeVisible(bool visible) { RzPageControl1->setVisible(visible); }

void TB_jiben_frm::setLowerContent(QWidget* content)
{
    // The layout is made on the first call and reused by later ones; installing a second layout on
    // the same widget would be refused by Qt.
    if (!ui->lowerArea->layout()) {
        auto* l = new QVBoxLayout(ui->lowerArea);
        l->setContentsMargins(0, 0, 0, 0);
    }
    if (content) {
        // Reparenting hands ownership to lowerArea, so the panel is freed with this dialog. A null
        // content skips this and just hides the area.
        content->setParent(ui->lowerArea);
        ui->lowerArea->layout()->addWidget(content);
    }
    ui->lowerArea->setVisible(content != nullptr);
}

void TB_jiben_frm::ensureCreated()
{
    if (m_created)
        return;
    // Set before the call, so an override of FormCreate that leads back to ensureCreated() returns
    // at once and does not recurse.
    m_created = true;
    FormCreate();
}

bool TB_jiben_frm::isEmpty() const { return DBGridEh1->isEmpty(); }

QVariant TB_jiben_frm::currentValue(const QString& field) const { return DBGridEh1->currentValue(field); }

QVariantMap TB_jiben_frm::currentRecord() const { return DBGridEh1->currentRecord(); }

void TB_jiben_frm::reload() { reloadList(*DBGridEh1, *ADOQuery); }

void TB_jiben_frm::reloadAndLocate(const QVariant& key) { reloadListAt(*DBGridEh1, *ADOQuery, key); }

bool TB_jiben_frm::search(const QString& text)
{
    m_lastSearchMatched = QuickFilter(*ADOQuery, text);
    return m_lastSearchMatched;
}

void TB_jiben_frm::retitleColumns()
{
    if (m_captionSection.isEmpty())
        return;
    // The layout must be taken before setColumns replaces the columns, and applied again
    // afterwards, so that the user's current arrangement survives the new titles.
    const GridLayout layout = DBGridEh1->currentLayout();
    // Starting from the model's own columns means that just the titles change.
    GridColumns cols = ADOQuery->columns();
    for (GridColumn& c : cols)
        c.title = FieldCaptions::columnTitle(m_captionSection, c.field);
    ADOQuery->setColumns(cols);
    DBGridEh1->applyLayout(layout);
}

QRect TB_jiben_frm::geometryFor(const QRect& workArea) { return FormLook::listGeometry(workArea); }

void TB_jiben_frm::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps FormShow from resizing a window the user has already arranged.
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
    // Appends to the style sheet so that rules already set on the toolbar survive; with no picture
    // nothing is touched.
    if (!picture.isEmpty())
        RzToolbar1->setStyleSheet(RzToolbar1->styleSheet() + QLatin1Char('\n') + picture);
    // With the tab bar hidden, the user cannot switch pages; the page shown is whatever code
    // selects.
    RzPageControl1->tabBar()->hide();
    RzPageControl1->setCurrentIndex(0);
    DBGridEh1->setLayoutSection(QString());
}

void TB_jiben_frm::FormShow() { FormLook::fitToWorkArea(this); }

void TB_jiben_frm::FormActivate() { DBGridEh1->restoreLayoutFromStore(); }

void TB_jiben_frm::N1Click() { DBGridEh1->hideSelectedColumn(); }

void TB_jiben_frm::N2Click() { DBGridEh1->showAllColumns(); }

void TB_jiben_frm::N3Click() { DBGridEh1->saveLayoutToStore(); }

void TB_jiben_frm::N4Click()
{
    // An unknown section gives a null pointer, and the click then does nothing.
    if (const FieldCaptions::Area* a = FieldCaptions::areaBySection(m_captionSection))
        Tzd_caozuo_frm::open(*a);
}

// The column selected here is the one N1Click hides.
void TB_jiben_frm::DBGridEh1TitleClick(int column) { DBGridEh1->setSelectedColumn(column); }

void TB_jiben_frm::RzBitBtn1Click() { search(RzEdit1->text()); }

// Lifts the filter in the model but leaves the search text in the edit.
void TB_jiben_frm::RzBitBtn2Click() { ADOQuery->clearQuickFilter(); }
