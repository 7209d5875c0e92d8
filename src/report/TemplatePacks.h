#pragma once
#include <QString>
#include <QStringList>

// The template packs: zip archives of report templates (with folders, when any) that are
// unpacked over the templates in the report folder.
namespace report {

// Unpacks every entry of the archive into folder, recreating the entries' folders and
// replacing existing files. All or nothing: the whole archive is read and checked first (an
// entry whose path would leave the folder, a damaged entry, an oversized archive, a link in
// the folder on an entry's way refuse it); the files are staged in a temporary folder inside
// folder and renamed into place, and a failure on the way puts every replaced file back.
// Returns false with a Chinese message; written receives the files written.
bool unpackTemplates(const QString& archive, const QString& folder, QString* error, QStringList* written = nullptr);

}  // namespace report
