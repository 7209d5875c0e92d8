#pragma once
#include <QDialog>
#include <QList>

class QAbstractButton;

// The other-functions page: the points rule and three hidden master-data editors.
class Tqtgn_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tqtgn_frm(QWidget* parent = nullptr);

    struct Entry {
        const char* caption;
        const char* form;    // catalog key, also the right key
        bool visible;
    };
    static const QList<Entry>& entries();
    QAbstractButton* button(const QString& form) const;

    void open(const QString& form);

private:
    QList<QAbstractButton*> m_buttons;
};
