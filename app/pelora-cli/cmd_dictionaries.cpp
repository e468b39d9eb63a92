// dept add, unit add, color add, shelf add.

#include "Cli.h"

#include "masterdata/Dictionary.h"

namespace {

// Adds one name to a dictionary, with the kind fixed at compile time, so that the four
// registrations below share this body and differ in the instantiation they point to and in the
// usage text they show.
template<DictionaryKind kind>
int dictionaryAdd(CliRun &run)
{
    // --place is read for a shelf alone; the other kinds leave it empty and go to
    // addDictionaryEntry, which takes no place.
    const QString place = kind == DictionaryKind::Shelf ? run.option(QStringLiteral("--place")) : QString();
    const QString name = run.positional(QStringLiteral("NAME"));
    run.finish();
    run.printResult(kind == DictionaryKind::Shelf ? addShelf(*run.ctx, name, place)
                                                  : addDictionaryEntry(*run.ctx, kind, name));
    return ExitCode::Done;
}

CliRegistration deptReg({QStringLiteral("dept add"), QStringLiteral("NAME"), true,
                         &dictionaryAdd<DictionaryKind::Department>});
CliRegistration unitReg({QStringLiteral("unit add"), QStringLiteral("NAME"), true, &dictionaryAdd<DictionaryKind::Unit>});
CliRegistration colorReg({QStringLiteral("color add"), QStringLiteral("NAME"), true,
                          &dictionaryAdd<DictionaryKind::Colour>});
CliRegistration shelfReg({QStringLiteral("shelf add"), QStringLiteral("NAME [--place T]"), true,
                          &dictionaryAdd<DictionaryKind::Shelf>});

} // namespace
