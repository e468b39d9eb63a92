// Feeds arbitrary bytes to the import's reading of a file: the csv reader,
// or a workbook reader as the imports choose their sheet, then reads every
// cell as an import reads numbers. It must refuse or read, never crash.
// The first byte chooses the kind of file.

#include "core/Errors.h"
#include "imports/ImportSheet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QString names[] = {QStringLiteral("导入.csv"), QStringLiteral("商品信息模板.xls"),
                                    QStringLiteral("采购进货单模板.xlsx")};
    static const QByteArray signatures[] = {QByteArray(), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8),
                                            QByteArray("PK\x03\x04", 4)};
    const int kind = data[0] % 3;
    QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (!bytes.startsWith(signatures[kind]))
        bytes.prepend(signatures[kind]);
    try {
        const SheetTable sheet = readImportSheetFromData(
            bytes, names[kind], kind == 1 ? SheetChoice::NamedAfterFile : SheetChoice::First);
        for (int r = 0; r < sheet.rowCount(); ++r) {
            for (int c = 0; c < sheet.columnCount(); ++c) {
                try {
                    numberCell(sheet, r, c, sheet.headings.value(c));
                } catch (const Refusal &) {
                }
            }
        }
    } catch (const Refusal &) {
    }
    return 0;
}
