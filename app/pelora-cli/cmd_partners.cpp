// supplier add, customer add.

#include "Cli.h"

#include "masterdata/PartnerBook.h"

namespace {

// Creates a supplier or a customer from command-line options and prints what PartnerBook::create()
// returns. The kind is a template parameter, so both commands share one body and each still has a
// plain function to register.
template<PartnerKind kind>
int partnerAdd(CliRun &run)
{
    PartnerInput in;
    in.name = run.option(QStringLiteral("--name"));
    // Read as text with "0" as default; numberArgument() converts it only after run.finish().
    const QString opening = run.option(QStringLiteral("--opening"), QStringLiteral("0"));
    in.isDefault = run.flag(QStringLiteral("--default"));
    in.contact = run.option(QStringLiteral("--contact"));
    in.tele = run.option(QStringLiteral("--tele"));
    in.address = run.option(QStringLiteral("--address"));
    in.type = run.option(QStringLiteral("--type"));
    in.zone = run.option(QStringLiteral("--zone"));
    in.note = run.option(QStringLiteral("--note"));
    run.finish();
    in.opening = numberArgument(QStringLiteral("--opening"), opening);
    run.printResult(PartnerBook::create(*run.ctx, kind, in));
    return ExitCode::Done;
}

// Has to stand above the registrations: objects in one file are constructed from top to bottom,
// and both copy this text.
const QString kUsage = QStringLiteral("--name N [--opening X] [--default] [--contact T] [--tele T] [--address T] "
                                      "[--type T] [--zone T] [--note T]");

CliRegistration supplierAddReg({QStringLiteral("supplier add"), kUsage, true, &partnerAdd<PartnerKind::Supplier>});
CliRegistration customerAddReg({QStringLiteral("customer add"), kUsage, true, &partnerAdd<PartnerKind::Customer>});

} // namespace
