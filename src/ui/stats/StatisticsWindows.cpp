/*
 * Registers one factory per statistics view under that view's window name, so a single window
 * class serves them all.
 */
#include "StatisticsWindows.h"

#include "StatisticsWindow.h"

#include "ui/common/WindowRegistry.h"

void registerStatisticsWindows(WindowRegistry &registry)
{
    for (const StatisticsViewInfo &info : statisticsViews()) {
        const StatisticsView view = info.view;
        registry.add(info.window,
                     [view](Context &ctx, QWidget *parent) { return new StatisticsWindow(ctx, view, parent); });
    }
}
