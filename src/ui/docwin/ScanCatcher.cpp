/*
 * Tells a barcode scanner from a person typing by the speed of the keys. While active, an
 * application-wide event filter holds back printable keys sent to the window's widgets. A run that
 * is quick and long enough and ends in Enter is emitted as scanned; otherwise release replays the
 * held keys to the widget they were meant for, so typing arrives after a short delay.
 */
#include "ScanCatcher.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QWidget>

ScanCatcher::Thresholds ScanCatcher::fromSettings(const QString &homeDir)
{
    Thresholds t;
    if (homeDir.isEmpty())
        return t;
    QSettings ini(QDir(homeDir).filePath(QStringLiteral("pelora.ini")), QSettings::IniFormat);
    const int gap = ini.value(QStringLiteral("scanner/keyGapMs"), t.maxGapMs).toInt();
    const int length = ini.value(QStringLiteral("scanner/minLength"), t.minLength).toInt();
    // Text that is not a number converts to 0, so it is ignored just like zero or a negative value
    // and the default stays.
    if (gap > 0)
        t.maxGapMs = gap;
    if (length > 0)
        t.minLength = length;
    return t;
}

ScanCatcher::ScanCatcher(QWidget *window, QLineEdit *scanField, Thresholds thresholds)
    : QObject(window), m_window(window), m_scanField(scanField), m_thresholds(thresholds)
{
    m_release.setSingleShot(true);
    connect(&m_release, &QTimer::timeout, this, &ScanCatcher::release);
}

void ScanCatcher::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        qApp->installEventFilter(this);
    } else {
        // Keys still held are delivered before the filter goes, otherwise the last typed
        // characters would be lost.
        release();
        qApp->removeEventFilter(this);
    }
}

bool ScanCatcher::watches(QObject *watched) const
{
    // The replay test lets keys sent by release through to their widget; without it they would be
    // caught and held again.
    if (!m_active || m_replaying || !m_window || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (w == m_scanField || w->window() != m_window->window() || !m_window->isVisible())
        return false;
    return m_window->isAncestorOf(w) || w == m_window;
}

void ScanCatcher::hold(QWidget *target, const QKeyEvent *key)
{
    m_target = target;
    m_held.append({key->key(), key->modifiers(), key->text()});
    m_sinceLast.restart();
    // Each key restarts the timer. With a gap of 50 ms, keys at 0, 30 and 70 ms form one run,
    // which is replayed at about 120 ms if nothing follows.
    m_release.start(m_thresholds.maxGapMs);
}

void ScanCatcher::release()
{
    m_release.stop();
    // The list and the target are emptied before anything is sent, so a handler that leads back
    // here during the replay finds nothing to send twice.
    const QList<HeldKey> held = std::exchange(m_held, {});
    QWidget *target = m_target;
    m_target = nullptr;
    if (!target)
        return;
    m_replaying = true;
    for (const HeldKey &k : held) {
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent up(QEvent::KeyRelease, k.key, k.modifiers, k.text);
        QCoreApplication::sendEvent(target, &up);
    }
    m_replaying = false;
}

bool ScanCatcher::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the scan field itself counts as a scan whatever the speed or length, and is
    // swallowed.
    if (m_active && watched == m_scanField && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            emit scanned(m_scanField->text());
            return true;
        }
    }
    if (event->type() != QEvent::KeyPress || !watches(watched))
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    auto *widget = static_cast<QWidget *>(watched);
    // A run continues only in the same widget and within the gap; the empty test comes first
    // because the clock means nothing before a key is held.
    const bool inTime = !m_held.isEmpty() && widget == m_target && m_sinceLast.elapsed() <= m_thresholds.maxGapMs;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // With a minimum of 6, a quick "690123" and Enter is a scan, while "12" and Enter is
        // replayed as typing.
        if (inTime && m_held.size() >= m_thresholds.minLength) {
            QString text;
            for (const HeldKey &k : std::as_const(m_held))
                text += k.text;
            // The run is dropped before the signal goes out, so its characters are not replayed
            // and receivers start from a clean state.
            m_held.clear();
            m_target = nullptr;
            m_release.stop();
            emit scanned(text);
            return true;
        }
        // Replayed first, so the widget gets the characters before the Enter that follows them.
        release();
        return false;
    }
    const QString text = key->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Keys such as Backspace or Ctrl combinations end the run and pass through after the held
    // characters, which keeps the typing order.
    if (!printable) {
        release();
        return false;
    }
    // A late key, or one for another widget, starts a new run once the old one has been delivered.
    if (!inTime)
        release();
    hold(widget, key);
    return true;
}
