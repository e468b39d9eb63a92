#include "WindowPlacement.h"

#include <QScreen>
#include <QWidget>

namespace {

// The bottom edge, in screen coordinates, of the banner of the first window
// up the chain of openers that has one; INT_MIN when none does.
int bannerBottom(QWidget *owner)
{
    for (QWidget *w = owner; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        const QWidget *banner = w->findChild<QWidget *>(QStringLiteral("mainBanner"));
        if (banner && banner->isVisible())
            return banner->mapToGlobal(QPoint(0, banner->height())).y();
    }
    return INT_MIN;
}

} // namespace

void placeOverParent(QWidget *dialog)
{
    QWidget *owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible())
        return;
    QRect r = dialog->frameGeometry();
    // The frame adds to the client size; resizing works on the client.
    const QSize frameExtra = r.size() - dialog->size();
    r.moveCenter(owner->frameGeometry().center());
    QRect avail = owner->screen() ? owner->screen()->availableGeometry() : QRect();
    if (avail.isValid()) {
        if (r.right() > avail.right())
            r.moveRight(avail.right());
        if (r.left() < avail.left())
            r.moveLeft(avail.left());
        if (r.bottom() > avail.bottom())
            r.moveBottom(avail.bottom());
        if (r.top() < avail.top())
            r.moveTop(avail.top());
    }
    const int below = bannerBottom(owner);
    if (below != INT_MIN && r.top() <= below) {
        r.moveTop(below + 1);
        if (avail.isValid() && r.bottom() > avail.bottom()) {
            const int fit = avail.bottom() - r.top() + 1 - frameExtra.height();
            const int least = dialog->minimumSizeHint().expandedTo(dialog->minimumSize()).height();
            if (dialog->minimumHeight() != dialog->maximumHeight() && fit >= least)
                dialog->resize(dialog->width(), fit);
        }
    }
    dialog->move(r.topLeft());
}
