/*
 * Shows the stock alarm list and feeds it from StockAlarm. The first show rebuilds the totals and
 * then loads both sides; after that a filter button only swaps the query behind the same list.
 * Painting runs back into the form: the grid's delegate asks it for the text and background colour
 * of a cell, which it works out from the row's values and the current index. Printing hands the
 * list's rows and one variable to the current report host, for preview or for design.
 */
#include "warning_frm.h"

#include "core/SlotGuard.h"
#include "framework/DataGrid.h"
#include "framework/FormLook.h"
#include "framework/GridList.h"
#include "framework/ReportHost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kTemplate = QStringLiteral("库存报警.fr3");
const QColor kSelectedCell(0xFF, 0xFF, 0xD2);

GridColumns alarmColumns()
{
    using F = GridColumn::Format;
    return {
        GridColumn("商品名称", "商品名称", 160),
        GridColumn("商品型号", "商品型号", 100),
        GridColumn("商品规格", "商品规格", 100),
        GridColumn("商品颜色", "商品颜色", 70),
        GridColumn("库存数量", "库存数量", 80, F::Number),
        GridColumn("库存上限", "库存上限", 80, F::Number),
        GridColumn("库存下限", "库存下限", 80, F::Number),
        GridColumn("供货商", "最近供货商", 140),
    };
}

// Draws the alarm's colours over the grid's own look.
class AlarmDelegate : public QStyledItemDelegate {
public:
    // The view becomes the delegate's QObject parent and deletes it with itself; setItemDelegate
    // takes no ownership. The constructor reads form->grid, so the form must have created its grid
    // before it makes the delegate.
    explicit AlarmDelegate(Twarning_frm* form) : QStyledItemDelegate(form->grid->view()), m_form(form) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call has to come first: it fills the option from the model and would overwrite
        // the colours set below.
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor text = m_form->textColour(index.row());
        option->palette.setColor(QPalette::Text, text);
        option->palette.setColor(QPalette::HighlightedText, text);
        // Without the selected state the style paints no highlight of its own, so the background
        // set next stays visible on the selected cell.
        option->state &= ~QStyle::State_Selected;
        option->backgroundBrush = m_form->background(index.row(), index.column());
    }

private:
    Twarning_frm* m_form;
};
}

Twarning_frm::Twarning_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("warning_frm"));
    setWindowTitle(QStringLiteral("库存报警"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setFixedHeight(40);
    box->addWidget(banner);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 4);
    // Each call appends its button to the bar, so the order of the calls below is the order from
    // left to right.
    auto button = [&](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(name));
        bar->addWidget(b);
        return b;
    };
    auto* title = new QLabel(QStringLiteral("库存报警"), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    bar->addWidget(title);
    bar->addSpacing(24);
    allButton = button("RzBitBtn3", "全部");
    upperButton = button("RzBitBtn1", "仅上限");
    lowerButton = button("RzBitBtn2", "仅下限");
    bar->addSpacing(24);
    printButton = button("RzBitBtn4", "打印");
    designButton = button("RzBitBtn5", "打印设计");
    exportButton = button("RzBitBtn6", "导出xls");
    bar->addStretch(1);
    closeButton = button("RzBitBtn7", "退出");
    box->addLayout(bar);

    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setReadOnly(true);
    grid->setFooterVisible(false);   // the alarm has no totals row
    box->addWidget(grid, 1);
    list = new GridList(grid, GridList::Rows::Sql, QStringLiteral("商品编号"));
    list->setColumns(alarmColumns());
    list->ownPopupOnly();
    list->addPopupAction(QStringLiteral("N1"), QStringLiteral("保存布局"), [this] { list->saveLayout(); });
    grid->view()->setItemDelegate(new AlarmDelegate(this));

    new FormActivation(this, [this] { guarded([&] { list->restoreLayout(); }); });
    connect(allButton, &QPushButton::clicked, this, [this] { guarded([&] { showSide(StockAlarm::Side::Both); }); });
    connect(upperButton, &QPushButton::clicked, this,
            [this] { guarded([&] { showSide(StockAlarm::Side::UpperOnly); }); });
    connect(lowerButton, &QPushButton::clicked, this,
            [this] { guarded([&] { showSide(StockAlarm::Side::LowerOnly); }); });
    connect(printButton, &QPushButton::clicked, this, [this] { guarded([&] { print(false); }); });
    connect(designButton, &QPushButton::clicked, this, [this] { guarded([&] { print(true); }); });
    connect(exportButton, &QPushButton::clicked, this, [this] { guarded([&] { grid->exportInteractive(windowTitle()); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void Twarning_frm::showEvent(QShowEvent* event)
{
    // Spontaneous shows come from the window system, for example on restoring a minimised window;
    // they neither reload the list nor move the window.
    if (!event->spontaneous()) {
        if (!m_created) {
            // Set before the load, so a later show does not start it again even if this one fails.
            m_created = true;
            guarded([&] { FormCreate(); });
        }
        FormLook::fitToWorkArea(this);
        FormLook::showBanner(banner);
    }
    QDialog::showEvent(event);
}

void Twarning_frm::FormCreate()
{
    grid->setLayoutSection(QString());
    // The rebuild must precede showSide, whose query would otherwise list the totals from before
    // the form was opened.
    StockAlarm::rebuild();
    showSide(StockAlarm::Side::Both);
}

void Twarning_frm::showSide(StockAlarm::Side side)
{
    m_side = side;
    list->setQuery(StockAlarm::listSelect(side));
}

QColor Twarning_frm::textColour(int row) const
{
    // A missing model ends the test early and gives blue, the same answer as for any row that is
    // not above its upper limit.
    const GridModel* m = grid->model();
    const bool above = m && StockAlarm::isAboveUpper(m->value(row, QStringLiteral("库存数量")),
                                                     m->value(row, QStringLiteral("库存上限")));
    return above ? QColor(Qt::red) : QColor(Qt::blue);
}

QColor Twarning_frm::background(int row, int column) const
{
    // Row and column must both match, so one cell is tinted and not its whole row. With no current
    // index every cell is white.
    const QModelIndex current = grid->view()->currentIndex();
    return current.isValid() && current.row() == row && current.column() == column ? kSelectedCell
                                                                                    : QColor(Qt::white);
}

ReportDataset Twarning_frm::reportRows() const { return list->dataset(ReportNames::ListRows); }

ReportVariables Twarning_frm::reportVariables() const
{
    // Of the shop's report variables just this one is passed on.
    return {{QStringLiteral("业务员名称"), shopReportVariables().value(QStringLiteral("业务员名称"))}};
}

// Both branches pass the same template, rows and variables, so the designer opens on the data that
// the preview would show.
void Twarning_frm::print(bool design)
{
    if (design)
        ReportHost::current().designReport(kTemplate, {reportRows()}, reportVariables(), this);
    else
        ReportHost::current().previewReport(kTemplate, {reportRows()}, reportVariables(), this);
}
