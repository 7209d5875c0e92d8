#pragma once
#include <QDialog>
#include <optional>

class TplmDBTreeView;
namespace Ui { class h_sp_fenlei; }

// The category picker: files products in leaf categories only, so "确认" refuses the root and
// every category with sub-categories. The opener sets the caption and the header text.
class Th_sp_fenlei : public QDialog {
    Q_OBJECT
public:
    explicit Th_sp_fenlei(QWidget* parent = nullptr);
    ~Th_sp_fenlei() override;

    struct Choice {
        QString key;
        QString name;
    };

    void setCaptions(const QString& caption, const QString& panel);
    TplmDBTreeView* tv() const;

    // Opens the picker; the chosen category, nothing when the user gave up.
    static std::optional<Choice> pick(const QString& caption, const QString& panel);

signals:
    void chosen(const QString& key, const QString& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RzBitBtn1Click();   // 确认
    Ui::h_sp_fenlei* ui;
    bool m_loaded = false;
};
