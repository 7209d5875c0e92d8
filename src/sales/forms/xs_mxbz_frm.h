#pragma once
#include <QDialog>

namespace Ui { class xs_mxbz_frm; }
namespace Ui { class Form2; }

// "添加销售备注": the remark of the open sales form's current line.
class Txs_mxbz_frm : public QDialog {
    Q_OBJECT
public:
    explicit Txs_mxbz_frm(QWidget* parent = nullptr);
    ~Txs_mxbz_frm() override;
    QString text() const;
    void setText(const QString& text);
    void accept() override;

protected:
    // The same dialog on the current line of another open form editing a draft (by object name).
    Txs_mxbz_frm(const QString& formName, QWidget* parent);

private:
    Ui::xs_mxbz_frm* ui;
    QString m_formName;
};

// "修改默认销售方式": the sale mode new sales start with (xs / xs); an open sales form follows.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;
    void choose(const QString& mode);
    void accept() override;

private:
    Ui::Form2* ui;
};
