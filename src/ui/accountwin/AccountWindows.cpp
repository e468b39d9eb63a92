/*
 * Ties window names to factories that build a window when called, one for each entry kind and one
 * for each overview side.
 */
#include "AccountWindows.h"

#include "AccountEntryWindow.h"
#include "EntryTexts.h"
#include "AccountOverviewWindow.h"
#include "ui/common/WindowRegistry.h"

using namespace Qt::StringLiterals;

void registerAccountWindows(WindowRegistry &registry)
{
    // The kind is captured by value, so a factory can run after the loop has ended.
    for (EntryKind kind : allEntryKinds())
        registry.add(entryTexts(kind).windowName,
                     [kind](Context &ctx, QWidget *parent) { return new AccountEntryWindow(ctx, kind, parent); });
    registry.add(u"TF_Yfkgl"_s, [](Context &ctx, QWidget *parent) {
        return new AccountOverviewWindow(ctx, OverviewSide::Payables, parent);
    });
    registry.add(u"TF_Yskgl"_s, [](Context &ctx, QWidget *parent) {
        return new AccountOverviewWindow(ctx, OverviewSide::Receivables, parent);
    });
}
