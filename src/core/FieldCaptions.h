#pragma once
#include <QList>
#include <QString>

class IniFile;

// Column captions the shop can rename: data/sys.ini, one section per table area ("sp", "ck",
// "gscc", "ghshang", "ywy", "sjk", "fd", "kc", "wxsp", "wlsp", "chother"), key = column name.
// A key present with an empty value is an empty caption; the default applies only when the
// key is missing. Keys and sections are compared without regard to case.
namespace FieldCaptions {

// Master lists: a column's title; the field name itself when the key is missing.
QString columnTitle(const QString& section, const QString& field);
// Edit dialogs and the caption dialogs: a label named "Rz" + key shows the stored caption of
// that key, or its designed caption. Labels of other names keep their caption (returned as is).
QString labelCaption(const QString& section, const QString& labelName, const QString& designed);
// Document forms, views, statistics and report variables: a fixed key with a built-in default.
QString caption(const QString& section, const QString& key, const QString& builtIn);
// The word used for serial numbers everywhere (chother/ch1, default "串号").
QString serialWord();

// The stored text of a key, empty when missing (what a caption dialog's edit shows).
QString stored(const QString& section, const QString& key);
// Stores a caption (also an empty one). False when the file could not be written.
bool store(const QString& section, const QString& key, const QString& caption);

// The same over an explicit settings file (tests, tools).
QString columnTitle(const IniFile& ini, const QString& section, const QString& field);
QString caption(const IniFile& ini, const QString& section, const QString& key, const QString& builtIn);

// One caption of a caption dialog: the edit writes editKey; the label beside it reads
// labelKey (usually the same key) and shows designed when that key is missing.
struct Field {
    QString editKey;
    QString labelKey;
    QString designed;
};

// What a caption dialog edits: one table area.
struct Area {
    QString section;    // settings section
    QString formName;   // the dialog's object name ("spzd_caozuo_frm")
    QString title;      // window caption ("商品字段修改")
    QString listName;   // the master list whose grid is re-titled ("sp_jiben_frm"); may be empty
    QList<Field> fields;   // in tab order
};

// The seven areas of the master data, by section: sp, ck, gscc, ghshang, ywy, sjk, fd.
const QList<Area>& masterAreas();
// The area of a section or of a dialog name; nullptr when unknown.
const Area* areaBySection(const QString& section);
const Area* areaByForm(const QString& formName);
}
