// operator add, role add.

#include "Cli.h"

#include "users/Operators.h"
#include "users/Rights.h"
#include "users/Roles.h"

namespace {

int operatorAdd(CliRun &run)
{
    QString role = run.option(QStringLiteral("--role"));
    const QString name = run.positional(QStringLiteral("NAME"));
    run.finish();
    // The add window starts on the first role of the list.
    if (role.isEmpty()) {
        const QList<RoleRow> roles = listRoles(*run.ctx);
        if (!roles.isEmpty())
            role = roles.first().code;
    }
    // The password never appears on the command line; the one variable
    // serves as both entries of the dialog.
    const QString password = qEnvironmentVariable("PELORA_NEW_PASSWORD");
    run.printResult(addOperator(*run.ctx, {name, role, password, password, 0}));
    return ExitCode::Done;
}

// "cggl=11,qtcz=0000011" → the role window's tree with those positions checked.
RightsTree parseRights(const QString &text)
{
    RoleRights rights;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        const QString column = part.left(eq).trimmed();
        const QString value = eq < 0 ? QString() : part.mid(eq + 1).trimmed();
        if (eq < 0 || !rightsColumns().contains(column))
            throw UsageError{QStringLiteral("--rights: expected COLUMN=STRING with COLUMN one of ")
                             + rightsColumns().join(QLatin1Char(',')) + QStringLiteral(", got ") + part};
        for (const QChar c : value)
            if (c != QLatin1Char('0') && c != QLatin1Char('1'))
                throw UsageError{QStringLiteral("--rights: ") + column + QStringLiteral(" holds only 0 and 1")};
        rights.insert(column, value);
    }
    return rightsTree(rights);
}

int roleAdd(CliRun &run)
{
    const RightsTree tree = parseRights(run.option(QStringLiteral("--rights")));
    const QString name = run.positional(QStringLiteral("NAME"));
    run.finish();
    run.printResult(addRole(*run.ctx, name, tree));
    return ExitCode::Done;
}

CliRegistration operatorReg({QStringLiteral("operator add"), QStringLiteral("NAME --role ROLECODE"), true, &operatorAdd});
CliRegistration roleReg({QStringLiteral("role add"),
                         QStringLiteral("NAME --rights cggl=…,xsgl=…,kcgl=…,tjgl=…,wlzk=…,qtcz=…"), true, &roleAdd});

} // namespace
