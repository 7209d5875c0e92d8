/*
 * Runs the window that the document-entry forms share. The constructor wires widgets and signals,
 * and the first show runs the virtual FormCreate, by which time the descendant is fully built.
 * Pickers are opened by form name and write their choice back through setParty, which finds the
 * edit by name. The lines live in the GridList's RowsModel, whose totalsChanged signal leads to
 * linesChanged. Methods that take a row use either shown or source rows, and the two differ while
 * a search hides lines.
 */
#include "B_xs_frm.h"
#include "ui_B_xs_frm.h"

#include "masterdata/forms/sp_jiben_frm1.h"

#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/EnterAsTab.h"
#include "framework/FormCatalog.h"
#include "framework/FormLook.h"
#include "framework/PartyEdit.h"
#include "core/RowsModel.h"

#include <QAction>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QToolButton>

TB_xs_frm::TB_xs_frm(QWidget* parent) : QDialog(parent), ui(new Ui::B_xs_frm)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    banner = ui->Image1;
    bannerTitle = ui->bannerTitle;
    branchLabel = ui->RzLabel2;
    scanEdit = ui->tiaoxingma;
    ck = ui->ck;
    ck1 = ui->ck1;
    // The second warehouse and its label stay hidden together until showSecondWarehouse is called;
    // ck1 gets no speed button and opens its picker by a click alone.
    ck1->hide();
    ui->RzLabelCk1->hide();
    ghshang = ui->ghshang;
    bianhao = ui->bianhao;
    zbianhao = ui->zbianhao;
    dateEdit = ui->DateTimePicker1;
    ywy = ui->ywy;
    gscc = ui->gscc;
    bz = ui->bz;
    grid = ui->DBGridEh1;
    okButton = ui->RzBitBtn1;
    cancelButton = ui->RzBitBtn2;
    statusBar = ui->RzStatusBar1;

    dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    dateEdit->setCalendarPopup(true);
    // Party edits are filled by their pickers, never typed into.
    for (PartyEdit* e : {ck, ck1, ywy, gscc}) {
        e->setReadOnly(true);
        e->installEventFilter(this);
    }
    // ghshang stays editable, unlike the four edits above. The filter is here for its click, which
    // opens the party list only if setPartyList asked for that.
    ghshang->installEventFilter(this);
    EnterAsTab::install(this);
    // The scan field's Enter is the form's scan, not a move to the next field (installed after
    // EnterAsTab, so it sees the key first).
    scanEdit->installEventFilter(this);

    // Each picker opens from its edit and from the speed button beside it.
    connect(addSpeedButton(ck, QStringLiteral("SpeedButton3")), &QToolButton::clicked, this,
            [this] { guarded([&] { ckClick(); }); });
    connect(addSpeedButton(ywy, QStringLiteral("SpeedButton4")), &QToolButton::clicked, this,
            [this] { guarded([&] { ywyClick(); }); });
    connect(addSpeedButton(gscc, QStringLiteral("SpeedButton2")), &QToolButton::clicked, this,
            [this] { guarded([&] { gsccClick(); }); });
    partyButton = addSpeedButton(ghshang, QStringLiteral("SpeedButton1"));
    // No list is named yet, so a click would do nothing; syncSpeedButtons shows the button once
    // setPartyList has given one.
    partyButton->hide();
    connect(partyButton, &QToolButton::clicked, this, [this] { guarded([&] { openPartyList(); }); });

    grid->setReadOnly(true);
    lines = new GridList(grid, GridList::Rows::InMemory);
    lines->ownPopupOnly();
    addAction = lines->addPopupAction(QStringLiteral("N1"), QStringLiteral("添加"), [this] { add(); });
    deleteAction = lines->addPopupAction(QStringLiteral("N2"), QStringLiteral("删除"), [this] { remove(); });
    saveLayoutAction = lines->addPopupAction(QStringLiteral("N3"), QStringLiteral("保存布局"), [this] { saveLayout(); });
    // Connected to the model rather than to the single actions, so a change of totals reaches
    // linesChanged whichever path caused it.
    connect(lines->rows(), &RowsModel::totalsChanged, this, [this] { guarded([&] { linesChanged(); }); });

    // Typing over the party forgets the chosen record: only a pick chooses one.
    connect(ghshang, &QLineEdit::textEdited, this, [this] { ghshang->clearCode(); });
    // Every change of the warehouse, typed or written by creation or a picker.
    connect(ck, &QLineEdit::textChanged, this, [this] { guarded([&] { warehouseChanged(); }); });
    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { guarded([&] { cancel(); }); });
    m_activation = new FormActivation(this, [this] { guarded([&] { FormActivate(); }); });
}

TB_xs_frm::~TB_xs_frm()
{
    // The descendant is gone by now, but the window still hides below (QDialog's destructor) and
    // the focused edit then ends its editing: nothing of this form may answer any more.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    // The activation callback calls the virtual FormActivate on this form, so it is detached and
    // deleted before the base destructors hide the window.
    removeEventFilter(m_activation);
    delete m_activation;
    m_activation = nullptr;
    // This frees only the struct of pointers. The widgets are children of the dialog and are
    // destroyed later by Qt's own parent cleanup.
    delete ui;
}

void TB_xs_frm::setBannerTitle(const QString& title) { bannerTitle->setText(title); }

// Finds the control by object name, then its cell in the header grid, and writes into the label
// one column to the left: a control in row 1, column 3 gets the label in row 1, column 2. An
// unknown name, a control outside the grid or a neighbour that is no label leaves everything as it
// is.
void TB_xs_frm::setCaptionOf(const QString& controlName, const QString& caption)
{
    // Captions sit left of their control in the header grid.
    QWidget* control = findChild<QWidget*>(controlName);
    if (!control)
        return;
    // The control sits in the grid itself or, with its speed button, in a row of the grid.
    int index = -1;
    for (int i = 0; i < ui->headerLayout->count() && index < 0; ++i) {
        QLayoutItem* item = ui->headerLayout->itemAt(i);
        if (item->widget() == control || (item->layout() && item->layout()->indexOf(control) >= 0))
            index = i;
    }
    if (index < 0)
        return;
    int row = 0, column = 0, rs = 0, cs = 0;
    ui->headerLayout->getItemPosition(index, &row, &column, &rs, &cs);
    if (QLayoutItem* item = ui->headerLayout->itemAtPosition(row, column - 1))
        if (auto* label = qobject_cast<QLabel*>(item->widget()))
            label->setText(caption);
}

// Puts the edit and a new button into one box in the grid cell the edit had, so the edit must
// still sit directly in headerLayout. The position is read before removeWidget, since afterwards
// the layout no longer knows it.
QToolButton* TB_xs_frm::addSpeedButton(PartyEdit* edit, const QString& name)
{
    QGridLayout* header = ui->headerLayout;
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    header->getItemPosition(header->indexOf(edit), &row, &column, &rowSpan, &columnSpan);
    header->removeWidget(edit);
    auto* box = new QHBoxLayout;
    box->setSpacing(2);
    box->addWidget(edit);
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(QStringLiteral("..."));
    // Without focus the button is skipped by Tab, and a click on it leaves the focus in the edit
    // being worked on.
    button->setFocusPolicy(Qt::NoFocus);
    box->addWidget(button);
    header->addLayout(box, row, column, rowSpan, columnSpan);
    m_speedButtons.insert(edit, button);
    return button;
}

// Gives nullptr for an edit without a button, such as ck1.
QToolButton* TB_xs_frm::speedButtonOf(const PartyEdit* edit) const { return m_speedButtons.value(edit); }

void TB_xs_frm::syncSpeedButtons()
{
    // A button goes with its edit (a form may hide the party or the account); the party's only
    // once a list is named.
    for (auto it = m_speedButtons.cbegin(); it != m_speedButtons.cend(); ++it) {
        const auto* edit = static_cast<const QWidget*>(it.key());
        // isHidden tells whether the edit itself was hidden. isVisible would also be false while
        // the window is not yet on screen, and every button would vanish then.
        it.value()->setVisible(!edit->isHidden() && (edit != ghshang || !m_partyList.isEmpty()));
    }
}

// A later call replaces list, click rule and callback together. An empty list name hides the
// button and turns openPartyList into a no-op.
void TB_xs_frm::setPartyList(const QString& listForm, bool editClickOpens, std::function<void()> afterwards)
{
    m_partyList = listForm;
    m_partyEditClick = editClickOpens;
    m_afterPartyList = std::move(afterwards);
    syncSpeedButtons();
}

void TB_xs_frm::openPartyList()
{
    if (m_partyList.isEmpty())
        return;
    FormCatalog::open(m_partyList);
    if (m_afterPartyList)
        m_afterPartyList();
}

void TB_xs_frm::setFooterContent(QWidget* content) { ui->footerLayout->addWidget(content); }

RowsModel* TB_xs_frm::lineRows() const { return lines->rows(); }

int TB_xs_frm::currentLine() const { return grid->currentRow(); }

void TB_xs_frm::ensureCreated()
{
    if (m_created)
        return;
    // Set before the call, so that a nested ensureCreated during FormCreate does not start it a
    // second time.
    m_created = true;
    FormCreate();
}

void TB_xs_frm::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance on restoring a minimized
    // window. Running FormShow for them would reset a date the user has already changed. A show
    // made by the program runs it each time, but creation only once and always first.
    if (!event->spontaneous()) {
        syncSpeedButtons();
        guarded([&] { ensureCreated(); });
        guarded([&] { FormShow(); });
    }
    QDialog::showEvent(event);
}

bool TB_xs_frm::eventFilter(QObject* watched, QEvent* event)
{
    // These clicks are not swallowed: after the picker returns, the release still goes on to the
    // edit through the base filter.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == ck)
            guarded([&] { ckClick(); });
        else if (watched == ck1)
            guarded([&] { ck1Click(); });
        else if (watched == ywy)
            guarded([&] { ywyClick(); });
        else if (watched == gscc)
            guarded([&] { gsccClick(); });
        else if (watched == ghshang && m_partyEditClick)
            guarded([&] { openPartyList(); });
    } else if (event->type() == QEvent::KeyPress && watched == scanEdit) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded([&] { scan(); });
            // Swallowed after the scan, so that Enter does not travel on to the dialog and press
            // its default button.
            return true;
        }
    } else if (event->type() == QEvent::KeyPress && watched == ck) {
        // Starts false, so the key still reaches the edit unless ckKeyDown finishes and claims it.
        bool swallow = false;
        guarded([&] { swallow = ckKeyDown(static_cast<QKeyEvent*>(event)->key()); });
        if (swallow)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TB_xs_frm::FormCreate()
{
    FormLook::showBanner(banner);
    m_defaultWarehouses = DefaultParties::warehouses();
    if (!m_defaultWarehouses.isEmpty())
        showDefaultWarehouse(0);
    // The label doubles as storage: typedHeader reads the branch code back from the tool tip, so
    // changing the tip changes the branch a document is entered under.
    branchLabel->setText(dm().settings().readString(QStringLiteral("db"), QStringLiteral("mingcheng")));
    branchLabel->setToolTip(dm().settings().readString(QStringLiteral("db"), QStringLiteral("bianhao")));
    if (const auto account = DefaultParties::account())
        gscc->setParty(account->code, account->text);
}

// The name is looked up from the logged-in code. With no code, or no yewuyuan row for it, the edit
// keeps what it had.
void TB_xs_frm::presetCurrentSalesperson()
{
    if (dm().CurrentSalespersonCode.isEmpty())
        return;
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT bianhao, mingcheng FROM yewuyuan WHERE bianhao = ?"),
                             {dm().CurrentSalespersonCode});
    if (q.next())
        ywy->setParty(q.value(0).toString(), q.value(1).toString());
}

void TB_xs_frm::hideWhilePickerOpen(const QList<QAction*>& more)
{
    const QList<QAction*> hidden = QList<QAction*>{addAction, saveLayoutAction} + more;
    // Visibility is decided anew each time the menu opens, because the picker may open or close in
    // between. 删除 is not in the list and stays available beside the picker.
    connect(grid, &DataGrid::menuAboutToShow, this, [hidden] {
        guarded([&] {
            const bool pickerOpen = FormRegistry::isOpen(ProductCallers::pickerForm());
            for (QAction* action : hidden)
                action->setVisible(!pickerOpen);
        });
    });
}

void TB_xs_frm::setLineButtons(QPushButton* addButton, QPushButton* deleteButton)
{
    // The lambdas call the virtual add and remove, so a descendant's override serves the footer
    // button as well as the popup entry.
    connect(addButton, &QPushButton::clicked, this, [this] { guarded([&] { add(); }); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { guarded([&] { remove(); }); });
}

void TB_xs_frm::FormShow() { dateEdit->setDateTime(QDateTime::currentDateTime()); }

void TB_xs_frm::FormActivate() { lines->restoreLayout(); }

// The index must lie inside m_defaultWarehouses, as at() does not tolerate another; both callers
// check it first. Writing the edit also fires warehouseChanged when the text differs.
void TB_xs_frm::showDefaultWarehouse(int index)
{
    m_defaultIndex = index;
    const DefaultParties::Ref& r = m_defaultWarehouses.at(index);
    ck->setParty(r.code, r.text);
}

// With three defaults and the first shown (index 0), Down gives 1 and shows the second, while Up
// gives -1 and changes nothing. The key is swallowed in both cases. With one default or none, the
// arrows pass through. A warehouse chosen in the picker does not move m_defaultIndex, so the next
// arrow steps from the default shown last.
bool TB_xs_frm::ckKeyDown(int key)
{
    if (m_defaultWarehouses.size() <= 1 || (key != Qt::Key_Up && key != Qt::Key_Down))
        return false;
    const int next = key == Qt::Key_Up ? m_defaultIndex - 1 : m_defaultIndex + 1;
    if (next >= 0 && next < m_defaultWarehouses.size())
        showDefaultWarehouse(next);
    return true;
}

void TB_xs_frm::ckClick()
{
    // Must be set before the picker opens, because pickerMode answers from it which warehouse edit
    // the choice belongs to.
    m_warehouseSide = 0;
    FormCatalog::open(QStringLiteral("ck_jiben_frm"));
}

void TB_xs_frm::ck1Click()
{
    m_warehouseSide = 1;
    FormCatalog::open(QStringLiteral("ck_jiben_frm"));
}

void TB_xs_frm::showSecondWarehouse(const QString& caption)
{
    ui->RzLabelCk1->setText(caption);
    ui->RzLabelCk1->show();
    ck1->show();
}

int TB_xs_frm::pickerMode(PartyKind kind) const { return kind == PartyKind::Warehouse ? m_warehouseSide : 0; }
void TB_xs_frm::ywyClick() { FormCatalog::open(QStringLiteral("ywy_jiben_frm1")); }
void TB_xs_frm::gsccClick() { FormCatalog::open(QStringLiteral("gscc_jiben_frm")); }

void TB_xs_frm::add()
{
    if (!ck->hasParty()) {
        // Asked only when no warehouse has been picked. A form that returns an empty text here
        // lets the product picker open without one.
        const QString refusal = pickerWarehouseRefusal();
        if (!refusal.isEmpty()) {
            Prompt::show(refusal);
            return;
        }
    }
    FormCatalog::open(ProductCallers::pickerForm());
    // Runs once more after the open call returns, whether or not lines were added, in addition to
    // the runs that totalsChanged sets off.
    linesChanged();
}

void TB_xs_frm::remove() { deleteLine(currentLine()); }

// Takes a shown row, while the refusal check and removeLine work on source rows. If a search hides
// the first two lines, shown row 0 is source row 2, and passing 0 on would delete the wrong line.
bool TB_xs_frm::deleteLine(int row)
{
    if (row < 0 || row >= lineRows()->rowCount())
        return false;
    const QString refusal = ProductCallers::lineDeleteRefusal(FormRegistry::isOpen(ProductCallers::pickerForm()),
                                                              lineRows()->sourceRow(row),
                                                              Tsp_jiben_frm1::openPriorLineCount());
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return false;
    }
    removeLine(lineRows()->sourceRow(row));
    return true;
}

void TB_xs_frm::saveLayout() { lines->saveLayout(); }

void TB_xs_frm::cancel() { reject(); }

// --- PartyTarget ---

PartyEdit* TB_xs_frm::partyEdit(const QString& name) const
{
    // Both names mean the same edit, so a picker that speaks of a source side (ck0) and one that
    // knows a single warehouse (ck) both land here.
    if (name == QLatin1String("ck") || name == QLatin1String("ck0"))
        return ck;
    if (name == QLatin1String("ck1"))
        return ck1;
    if (name == QLatin1String("ghshang"))
        return ghshang;
    if (name == QLatin1String("ywy"))
        return ywy;
    if (name == QLatin1String("gscc"))
        return gscc;
    return nullptr;
}

void TB_xs_frm::setParty(PartyKind, const QString& edit, const QString& code, const QString& name, const PartyExtra& extra)
{
    PartyEdit* e = partyEdit(edit);
    if (!e)
        return;
    // A party written without a tier resets ghshang to 0: after a customer of tier 2, one without
    // a tier must not inherit the 2. The other edits keep the tier they had.
    e->setParty(code, name, extra.priceTier.value_or(e == ghshang ? 0 : e->tier()));
    // Called last, so the hook finds the new code, name and tier already in the edit.
    partyExtraWritten(edit, extra);
}

// Returns the name only together with a code, and accepts a null edit as no party.
TB_xs_frm::ChosenParty TB_xs_frm::chosen(const PartyEdit* edit)
{
    if (!edit || !edit->hasParty())
        return {};
    return {edit->code(), edit->text()};
}

TB_xs_frm::TypedHeader TB_xs_frm::typedHeader() const
{
    TypedHeader h;
    h.branchCode = branchLabel->toolTip();
    h.number = bianhao->text().trimmed();
    h.paperNumber = zbianhao->text().trimmed();
    h.date = dateEdit->date();
    // Plain text, taken even without a picked record, unlike the parties that go through chosen. A
    // draft that needs the code gets it from warehouseCode.
    h.warehouseName = ck->text();
    h.party = chosen(ghshang);
    h.tier = ghshang->tier();
    h.salesperson = chosen(ywy);
    h.account = chosen(gscc);
    h.remark = bz->text();
    return h;
}

QString TB_xs_frm::partyCode(const QString& edit) const
{
    const PartyEdit* e = partyEdit(edit);
    return e ? e->code() : QString();
}

// --- ProductPickerCaller ---

int TB_xs_frm::lineCount() const { return lineRows()->allRowCount(); }

bool TB_xs_frm::hasLineOf(const QString& productCode, Qt::CaseSensitivity cs) const
{
    // Goes through all lines, including those a search hides, so a product already entered is
    // found even when it is not on screen.
    for (const QVariantMap& line : lineRows()->allRows())
        if (line.value(QStringLiteral("spbianhao")).toString().compare(productCode, cs) == 0)
            return true;
    return false;
}

// Takes a source row, an index into allRows, and ignores one out of range.
void TB_xs_frm::removeLine(int row)
{
    if (row < 0 || row >= lineCount())
        return;
    // Comes first because the hook needs the line's data, which is gone once the row is removed.
    undoLineMarks(lineRows()->allRows().at(row));
    // removeRow counts shown rows: find the shown row of that line.
    for (int shown = 0; shown < lineRows()->rowCount(); ++shown)
        if (lineRows()->sourceRow(shown) == row) {
            lineRows()->removeRow(shown);
            // Stops at once: after the removal the rows have moved up, and going on would compare
            // against shifted numbers.
            return;
        }
    // A line hidden by the search leaves with the search off.
    lines->showAll();
    // With every line shown again, shown and source rows count alike, so the source row can be
    // used directly.
    lineRows()->removeRow(row);
}

QString TB_xs_frm::pickerEditCode(const QString& edit) const { return partyCode(edit); }

QString TB_xs_frm::pickerEditText(const QString& edit) const
{
    const PartyEdit* e = partyEdit(edit);
    return e ? e->text() : QString();
}

// --- ProductPickerHost ---

RowsModel* TB_xs_frm::pickerLines() { return lineRows(); }

QList<QAction*> TB_xs_frm::pickerPopupActions() { return {deleteAction}; }

void TB_xs_frm::selectLine(int row) { grid->selectRow(row); }

// --- DocumentEntry ---

QString TB_xs_frm::documentNumber() const { return bianhao->text(); }
QString TB_xs_frm::warehouseCode() const { return ck->code(); }
QString TB_xs_frm::warehouseName() const { return ck->text(); }
QString TB_xs_frm::partyCode() const { return ghshang->code(); }
QString TB_xs_frm::partyName() const { return ghshang->text(); }
int TB_xs_frm::priceTier() const { return ghshang->tier(); }
QString TB_xs_frm::salespersonCode() const { return ywy->code(); }
// Hands out all lines, also those hidden by a search, so totals and saving do not depend on what
// is shown.
QList<QVariantMap> TB_xs_frm::documentLines() const { return lineRows()->allRows(); }

void TB_xs_frm::appendLine(const QVariantMap& line)
{
    // The result is the new line's shown row. A negative one means there is no row to select, and
    // the current selection stays.
    const int shown = lineRows()->appendRow(line);
    if (shown >= 0)
        grid->selectRow(shown);
}
