// Workbooks chosen for the product import: any file ends in a sheet or a refusal.
#include "FuzzSupport.h"
#include "masterdata/ProductImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput(QStringLiteral("book.xls"), data, size);
    const ProductImport::Opened o = ProductImport::readWorkbook(path);
    if (o.ok()) {
        fuzz::require(!o.sheet.headers.isEmpty(), "a read sheet has columns");
        for (const QVariantList& row : o.sheet.rows)
            fuzz::require(row.size() == o.sheet.headers.size(), "every row has every column");
        (void)o.sheet.previewRows();
    }
    return 0;
}
