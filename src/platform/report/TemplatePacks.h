#pragma once
#include <QString>
#include <QStringList>

// The template packs: zip archives of report templates (with folders, when any) that are
// unpacked over the templates in the report folder.
namespace report {

// Unpacks every entry of the archive into folder, recreating the entries' folders and
// overwriting existing files. The whole archive is read and checked first: an entry whose
// path would leave the folder (.., absolute paths, drive letters), a damaged entry or an
// oversized archive refuses the archive and nothing is written. Returns false with a
// Chinese message; written receives the files written.
bool unpackTemplates(const QString& archive, const QString& folder, QString* error, QStringList* written = nullptr);

}  // namespace report
