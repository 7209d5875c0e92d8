#include "PartyPickFrame.h"
#include "ui_PartyPickFrame.h"

#include "DataGrid.h"
#include "PartyEdit.h"
#include "core/SqlListModel.h"
#include "core/PartyTier.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QTableView>

PartyPickFrame::PartyPickFrame(const Source& source, QWidget* host)
    : QFrame(host), ui(new Ui::PartyPickFrame), m_source(source)
{
    ui->setupUi(this);
    grid = ui->DBGridEh1;
    okButton = ui->RzButton1;
    cancelButton = ui->RzButton2;
    grid->setReadOnly(true);
    grid->setFooterVisible(false);
    list = new GridList(grid, GridList::Rows::Sql);
    list->sql()->setKeepEmptyOnNoMatch(true);
    // the frame's popup holds "保存布局" only
    list->ownPopupOnly();
    grid->saveLayoutAction()->setVisible(true);
    grid->view()->setFocusPolicy(Qt::NoFocus);
    hide();

    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { ok(); }); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { guarded([&] { cancel(); }); });
    connect(grid, &DataGrid::activated, this, [this](int) { guarded([&] { ok(); }); });
}

PartyPickFrame::~PartyPickFrame() { delete ui; }

void PartyPickFrame::attach(PartyEdit* edit)
{
    m_edit = edit;
    edit->installEventFilter(this);
    // typing only: a record written by a picker or the form's own set-up does not open the list
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) { guarded([&] { filter(text); }); });
}

void PartyPickFrame::showAndLoad()
{
    if (!m_edit)
        return;
    load();
    place();
    show();
    raise();
}

void PartyPickFrame::hideFrame() { hide(); }

void PartyPickFrame::load()
{
    // the table and columns are fixed by the two frame kinds, never taken from input
    list->setQuery(QStringLiteral("select %1 from %2").arg(m_source.columns, m_source.table));
    GridColumns cols;
    for (const QString& f : list->sql()->resultFields())
        cols << GridColumn(f, f, 100);
    list->setColumns(cols, m_source.captionSection);
    grid->setLayoutSection(objectName());
    list->restoreLayout();
    // the stored layout may have hidden or moved the column the cursor was put in
    if (list->sql()->rowCount() > 0)
        grid->selectRow(0);
}

void PartyPickFrame::place()
{
    QWidget* host = parentWidget();
    if (!host || !m_edit)
        return;
    const QPoint below = m_edit->mapTo(host, QPoint(0, m_edit->height()));
    const int w = qMax(m_edit->width(), 440);
    const int h = 250;
    const int x = qBound(0, below.x(), qMax(0, host->width() - w));
    setGeometry(x, below.y(), qMin(w, host->width()), h);
}

void PartyPickFrame::filter(const QString& text)
{
    if (!isVisible())
        showAndLoad();
    if (!list->search(text) && m_edit) {
        // nothing matches: no party is chosen any longer
        m_edit->clearCode();
    }
    // switching off a filter that is already off resets nothing: the cursor may stand lower
    if (list->sql()->rowCount() > 0)
        grid->selectRow(0);
}

void PartyPickFrame::ok()
{
    if (!isVisible() || !m_edit)
        return;
    const SqlListModel& rows = *list->sql();
    if (rows.rowCount() == 0) {
        m_edit->clearParty();
    } else {
        const int row = qMax(0, grid->currentRow());
        const QString code = rows.value(row, QStringLiteral("bianhao")).toString();
        const QString name = rows.value(row, QStringLiteral("mingcheng")).toString();
        const int tier = m_source.customerTier
            ? partyTierOfCustomerClass(rows.value(row, QStringLiteral("zhengjianlx")).toString())
            : m_edit->tier();
        m_edit->setParty(code, name, tier);
    }
    hide();
}

void PartyPickFrame::cancel()
{
    if (!isVisible() || !m_edit)
        return;
    if (!m_edit->code().isEmpty()) {
        QSqlQuery q = dm().OpenTempQuery(
            QStringLiteral("select bianhao, mingcheng from %1 where bianhao = ?").arg(m_source.table), {m_edit->code()});
        if (q.next()) {
            const QString code = q.value(0).toString();
            const QString name = q.value(1).toString();
            q.finish();
            m_edit->setParty(code, name, m_edit->tier());
        }
        // a code that no longer exists leaves the typed text
    } else {
        m_edit->clearParty();
    }
    hide();
}

bool PartyPickFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit)
        return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // entering the edit opens the list; the window becoming active again (a message box
        // or a picker closed, the user came back from another program) does not
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (!isVisible() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            guarded([&] { showAndLoad(); });
    } else if (event->type() == QEvent::KeyPress && isVisible()) {
        auto* k = static_cast<QKeyEvent*>(event);
        switch (k->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const int n = list->sql()->rowCount();
            if (n > 0) {
                const int cur = grid->currentRow();
                const int next = k->key() == Qt::Key_Up ? qMax(0, cur - 1) : qMin(n - 1, cur + 1);
                grid->selectRow(next);
            }
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            guarded([&] { ok(); });
            return true;
        case Qt::Key_Escape:
            guarded([&] { cancel(); });
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}
