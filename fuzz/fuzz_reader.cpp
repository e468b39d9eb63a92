// Feeds arbitrary bytes to a workbook reader: it must refuse or read, never
// crash. Built once per format (FUZZ_XLSX chooses .xlsx, else .xls).

#include "core/Errors.h"
#include "spreadsheet/WorkbookReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Inputs start with the format's signature so the fuzzer spends its time
    // past the format check.
#ifdef FUZZ_XLSX
    static const QByteArray signature("PK\x03\x04", 4);
#else
    static const QByteArray signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
#endif
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!bytes.startsWith(signature))
        bytes.prepend(signature);
    try {
        readSheetFromData(bytes);
    } catch (const Refusal &) {
    }
    return 0;
}
