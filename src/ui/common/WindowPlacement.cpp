/*
 * Fits windows to the window that opened them, in two independent ways. keepWithinOwner() hangs an
 * event filter on a window that checks its size at each show event, while placeOverParent() acts
 * once per call and works on the frame rectangle, so that title bar and borders count too. Both
 * take the opener to be the top-level window of the parent widget, and neither moves anything when
 * that opener is missing or hidden.
 */
#include "WindowPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace {

// The bottom edge, in screen coordinates, of the banner of the first window
// up the chain of openers that has one; INT_MIN when none does.
int bannerBottom(QWidget *owner)
{
    // The parent widget of a top-level window is its opener; window() lifts that to the opener's
    // own top level, so each round climbs one window.
    for (QWidget *w = owner; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        const QWidget *banner = w->findChild<QWidget *>(QStringLiteral("mainBanner"));
        if (banner && banner->isVisible())
            return banner->mapToGlobal(QPoint(0, banner->height())).y();
    }
    return INT_MIN;
}

// Shrinks its window on every showing; see keepWithinOwner.
class OwnerFit : public QObject
{
public:
    // The window is also the QObject parent, so the filter dies with it and m_window cannot
    // outlive its target.
    explicit OwnerFit(QWidget *window) : QObject(window), m_window(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show)
            fit();
        // False lets the show event go on to the window itself.
        return false;
    }

private:
    void fit()
    {
        QWidget *owner = m_window->parentWidget() ? m_window->parentWidget()->window() : nullptr;
        QSize limit = owner && owner->isVisible() ? owner->size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (const QScreen *screen = owner ? owner->screen() : m_window->screen())
            limit = limit.boundedTo(screen->availableGeometry().size());
        const QSize least = m_window->minimumSizeHint().expandedTo(m_window->minimumSize());
        // The minimum is applied last and wins over the limit: width 1200, limit 1000 and minimum
        // 1100 give 1100.
        const QSize size = m_window->size().boundedTo(limit).expandedTo(least);
        if (size == m_window->size())
            return;
        m_window->resize(size);
        if (owner && owner->isVisible()) {
            QRect r(QPoint(), size);
            r.moveCenter(owner->geometry().center());
            m_window->move(r.topLeft());
        }
    }

    QWidget *m_window;
};

} // namespace

void keepWithinOwner(QWidget *window)
{
    new OwnerFit(window);
}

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
        // Right goes before left and bottom before top, so a dialog larger than the screen ends
        // with its top left corner visible.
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
            // QRect::bottom() is top + height - 1, hence the + 1: screen bottom 1039, top 200 and
            // 40 of frame leave 1039 - 200 + 1 - 40 = 800 for the client.
            const int fit = avail.bottom() - r.top() + 1 - frameExtra.height();
            const int least = dialog->minimumSizeHint().expandedTo(dialog->minimumSize()).height();
            // Equal minimum and maximum mean a fixed height, which is left as it is.
            if (dialog->minimumHeight() != dialog->maximumHeight() && fit >= least)
                dialog->resize(dialog->width(), fit);
        }
    }
    dialog->move(r.topLeft());
}
