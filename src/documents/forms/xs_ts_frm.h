#pragma once
#include <QDialog>
#include <QString>

namespace Ui { class xs_ts_frm; }

// "销售提示": page 1 shows the amounts once more before a sale is posted (the sales form copies
// them in and, on OK, back); page 2 edits when that prompt is shown (xs_ts_pas / ts).
class Txs_ts_frm : public QDialog {
    Q_OBJECT
public:
    enum class Page { Prompt, Setting };
    explicit Txs_ts_frm(Page page, QWidget* parent = nullptr);
    // The same prompt for another document: its mode lives in modeSection / ts.
    Txs_ts_frm(Page page, const QString& modeSection, QWidget* parent = nullptr);
    ~Txs_ts_frm() override;

    struct Amounts {
        QString total;      // zjine
        QString discount;   // zk
        QString due;        // yfjine
        QString paid;       // sfjine
        bool differenceIsDiscount = false;
    };
    void setAmounts(const Amounts& a);
    Amounts amounts() const;
    QString arrearsText() const;

    // Leaving zk: due := total * zk, then the arrears.
    void discountLeft();
    void recomputeArrears();

    void accept() override;

private:
    Ui::xs_ts_frm* ui;
    Page m_page;
    QString m_modeSection;
};
