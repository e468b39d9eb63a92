/*
 * Puts the maintenance dialogs into the window registry, each under its class name with a factory
 * that builds it from the context and parent it is handed. Callers look a window up by that
 * string, so a name changed here must change where it is asked for too.
 */
#include "MaintenanceWindows.h"

#include "TF_Backup.h"
#include "TF_Guide.h"
#include "TF_Nzjs.h"
#include "TF_Sjql.h"
#include "TF_Ztgl.h"
#include "ui/common/WindowRegistry.h"

void registerMaintenanceWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("TF_Ztgl"), [](Context &ctx, QWidget *parent) { return new TF_Ztgl(ctx, parent); });
    registry.add(QStringLiteral("TF_Backup"), [](Context &ctx, QWidget *parent) { return new TF_Backup(ctx, parent); });
    registry.add(QStringLiteral("TF_Backup2"), [](Context &ctx, QWidget *parent) { return new TF_Backup2(ctx, parent); });
    registry.add(QStringLiteral("TF_Sjql"), [](Context &ctx, QWidget *parent) { return new TF_Sjql(ctx, parent); });
    registry.add(QStringLiteral("TF_Guide"), [](Context &ctx, QWidget *parent) { return new TF_Guide(ctx, parent); });
    registry.add(QStringLiteral("TF_Nzjs"), [](Context &ctx, QWidget *parent) { return new TF_Nzjs(ctx, parent); });
}
