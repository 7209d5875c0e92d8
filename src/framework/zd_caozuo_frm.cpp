/*
 * Builds a caption dialog from an area description instead of a fixed form. The constructor
 * creates a label and an edit per field, and FormCreate then fills them from the stored captions.
 * Object names tie the parts together: an edit's name is also the key it is read from and stored
 * under.
 */
#include "zd_caozuo_frm.h"

#include "ModalRunner.h"
#include "core/AppError.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollArea>

Tzd_caozuo_frm::Tzd_caozuo_frm(const FieldCaptions::Area& area, QWidget* parent) : Tb_caozuo_frm(parent), m_area(area)
{
    setObjectName(area.formName);
    setWindowTitle(area.title);
    setTitle(QStringLiteral("修改显示字段"));

    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    const int n = int(area.fields.size());
    // Nine fields give 2 columns of (9 + 1) / 2 = 5 rows, holding 5 and 4 fields; 21 give 3
    // columns of 7. With no fields perColumn is 0, but the loop that divides by it does not run.
    const int columns = n > 20 ? 3 : n > 8 ? 2 : 1;
    const int perColumn = (n + columns - 1) / columns;
    for (int i = 0; i < n; ++i) {
        const FieldCaptions::Field& f = area.fields.at(i);
        auto* l = new QLabel(f.designed, page);
        l->setObjectName(QStringLiteral("Rz") + f.labelKey);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* e = new QLineEdit(page);
        e->setObjectName(f.editKey);
        e->setMinimumWidth(130);
        l->setBuddy(e);
        const int row = i % perColumn;
        // Each column takes two grid columns, label then edit. With 5 rows, field 6 lands in row 1
        // with its label in grid column 2 and its edit in 3.
        const int col = (i / perColumn) * 2;
        grid->addWidget(l, row, col);
        grid->addWidget(e, row, col + 1);
        m_edits << e;
    }
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c * 2 + 1, 1);
    // The empty row below the last field takes the spare height, so the fields stay together at
    // the top.
    grid->setRowStretch(perColumn, 1);
    setPageContent(page);
    // tab order follows the edits
    for (int i = 1; i < m_edits.size(); ++i)
        setTabOrder(m_edits.at(i - 1), m_edits.at(i));
    if (!m_edits.isEmpty()) {
        setTabOrder(m_edits.last(), okButton);
        setTabOrder(okButton, cancelButton);
    }
    // Must come last, as it fills the widgets created above.
    FormCreate();
}

void Tzd_caozuo_frm::FormCreate()
{
    applyLabelCaptions(m_area.section);
    for (QLineEdit* e : std::as_const(m_edits))
        e->setText(FieldCaptions::stored(m_area.section, e->objectName()));
}

QLineEdit* Tzd_caozuo_frm::edit(const QString& key) const
{
    // Keys match without regard to case here, whereas label() needs the exact spelling.
    for (QLineEdit* e : m_edits)
        if (e->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return e;
    return nullptr;
}

QLabel* Tzd_caozuo_frm::label(const QString& labelKey) const
{
    return findChild<QLabel*>(QStringLiteral("Rz") + labelKey);
}

// A failed store throws before the list is re-titled and before accept(). The list is called by
// method name, so its class need not be known here, and a list that is not found is skipped.
void Tzd_caozuo_frm::confirm()
{
    for (QLineEdit* e : std::as_const(m_edits))
        if (!FieldCaptions::store(m_area.section, e->objectName(), e->text()))
            throw AppError(QStringLiteral("显示字段保存失败，请检查设置文件是否可写"));
    // the list that opened the dialog takes the new titles at once
    if (!m_area.listName.isEmpty())
        if (QObject* list = FormRegistry::find(m_area.listName))
            QMetaObject::invokeMethod(list, "retitleColumns", Qt::DirectConnection);
    accept();
}

int Tzd_caozuo_frm::open(const FieldCaptions::Area& area)
{
    return ModalRunner::run(new Tzd_caozuo_frm(area));
}

int Tzd_caozuo_frm::openSection(const QString& section)
{
    const FieldCaptions::Area* a = FieldCaptions::areaBySection(section);
    if (!a)
        throw AppError(QStringLiteral("未知的字段区域：%1").arg(section));
    return open(*a);
}
