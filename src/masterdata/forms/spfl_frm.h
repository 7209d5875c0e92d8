#pragma once
#include <QDialog>
#include <optional>

namespace Ui { class spfl_frm; }

// The name of a product category, for adding (caption "产品分类") and renaming ("修改产品分类",
// the current name shown above the edit). "确定" refuses a name that is empty after trimming.
class Tspfl_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tspfl_frm(QWidget* parent = nullptr);
    ~Tspfl_frm() override;

    // Set by the opener: the selected category's name, shown in red when `shown`.
    void setNodeText(const QString& text, bool shown);
    QString name() const;   // as typed

    // Opens the dialog; the name as typed, nothing when cancelled.
    static std::optional<QString> ask(const QString& caption, const QString& nodeText, bool showNodeText);

signals:
    void confirmed(const QString& name);

private:
    void RzBitBtn5Click();   // 确定
    Ui::spfl_frm* ui;
};
