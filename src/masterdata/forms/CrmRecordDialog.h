#pragma once
#include "framework/b_caozuo_frm.h"
#include "masterdata/CrmRecords.h"

#include <QHash>
#include <functional>

class QLineEdit;
class QWidget;

// The add/modify dialog of every CRM record kind, built from the kind's descriptor: one control
// per field (named after its column), the kind's object name (ywlx_frm, lxr_frm ...) and
// captions. The quotation's path has "..." (a file dialog) and "打开" beside it.
class CrmRecordDialog : public Tb_caozuo_frm {
    Q_OBJECT
public:
    CrmRecordDialog(CrmRecords::Kind kind, CrmRecords::Mode mode, qint64 id, const QString& customerCode,
                    QWidget* parent = nullptr);

    CrmRecords::Kind kind() const { return m_kind; }
    qint64 savedId() const { return m_savedId; }
    // The control of a column (tests and the panel).
    QWidget* control(const QString& column) const { return m_controls.value(column); }
    // The values as the controls hold them, as the service takes them.
    CrmRecords::Record values() const;

    // "打开" of the quotation: the file at the path with the desktop's default application.
    // Replaceable in tests.
    static std::function<void(const QString& path)>& openFile();

protected:
    void confirm() override;

private:
    QWidget* makeControl(const CrmRecords::Field& field);
    void fill(const CrmRecords::Record& record);
    void browseFile();
    void openQuotation();

    CrmRecords::Kind m_kind;
    CrmRecords::Mode m_mode;
    qint64 m_id;
    QString m_customer;
    qint64 m_savedId = 0;
    QHash<QString, QWidget*> m_controls;
    QLineEdit* m_pathEdit = nullptr;
};
