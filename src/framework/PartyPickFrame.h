#pragma once
#include "GridList.h"
#include "PartyEdit.h"

#include <QFrame>
#include <QPointer>
#include <QString>

class DataGrid;
class QPushButton;
namespace Ui { class PartyPickFrame; }

// The drop-down list under a party edit of a document form, for choosing the customer or
// supplier by typing. It opens when the edit gets the focus or the user types, narrows at
// each key, and writes the chosen record into the edit (text = name, code kept).
// Up/Down in the edit move the list's row, Enter (or "确定", or a double-click) takes it,
// Esc (or "取消") puts the chosen party's name back. A search without a hit shows an empty
// list and forgets the chosen party, so Enter can never fill in a party nobody chose.
//
// The host creates the frame with itself as parent, names it as its instance
// ("kh_frame_frm1", "Frame11"; also the layout section) and attaches it to its party edit.
// It calls cancel() on a click on its header band, hideFrame() after its full party list
// closed and when it shows.
class PartyPickFrame : public QFrame {
    Q_OBJECT
public:
    struct Source {
        QString table;            // fixed in code: khinfo, gy
        QString columns;          // the columns listed
        QString captionSection;   // sjk, ghshang
        bool customerTier = false;   // the customer frame sets the price tier from zhengjianlx
    };

    PartyPickFrame(const Source& source, QWidget* host);
    ~PartyPickFrame() override;

    DataGrid* grid;              // DBGridEh1
    GridList* list;              // the parties (an SQL list keyed by bianhao)
    QPushButton* okButton;       // RzButton1 "确定"
    QPushButton* cancelButton;   // RzButton2 "取消"

    void attach(PartyEdit* edit);
    PartyEdit* edit() const { return m_edit; }

    bool isShowing() const { return isVisible(); }
    // Shows the frame under the edit with a fresh list (parties added meanwhile appear).
    void showAndLoad();
    void hideFrame();
    // The edit's text changed by typing: show if hidden, then narrow the list.
    void filter(const QString& text);
    void ok();       // takes the current row into the edit (nothing when hidden)
    void cancel();   // restores the chosen party's name (nothing when hidden)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void place();
    Ui::PartyPickFrame* ui;
    Source m_source;
    QPointer<PartyEdit> m_edit;
};
