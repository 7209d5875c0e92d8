#pragma once
#include "ReportModel.h"

#include <QByteArray>
#include <QString>

// Reads report templates in the .fr3 XML layout. A template that cannot be read gives a
// Chinese message and no template; what the reader cannot show (unknown objects, pictures
// that do not decode, bad expressions) is skipped and named in the template's warnings.
// Sizes are bounded so that a hostile file cannot make the renderer run away.
namespace report {

constexpr qint64 MaxTemplateBytes = 32 * 1024 * 1024;

bool readTemplate(const QByteArray& xml, ReportTemplate* out, QString* error);
bool readTemplateFile(const QString& path, ReportTemplate* out, QString* error);

// A picture stored in a template or a database field: plain image bytes, or bytes behind a
// graphic class name as the layout stores them. Returns a null image when nothing decodes
// or the picture is unreasonably large.
QImage decodePicture(const QByteArray& bytes);

}  // namespace report
