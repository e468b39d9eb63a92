#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QKeyEvent;
class QLineEdit;
class QWidget;

// A barcode scanner is a keyboard that types the whole code and Enter
// within a few milliseconds. While another field of the window has the
// focus, keys that arrive that fast and end with Enter are a scan: they are
// taken out of that field and handed over as `scanned`. Keys further apart
// than the gap are typing: the field receives them as typed (each held back
// for at most the gap meanwhile).
class ScanCatcher : public QObject
{
    Q_OBJECT
public:
    struct Thresholds
    {
        int maxGapMs = 40;   // the longest pause between two keys of a scan
        int minLength = 4;   // the fewest characters a scan has
    };
    // [scanner] keyGapMs and minLength in the home folder's pelora.ini.
    static Thresholds fromSettings(const QString &homeDir);

    // `window`: the keys to watch are those sent to its widgets;
    // `scanField` receives its own keys unwatched; Enter in it hands its
    // text over (and goes no further: the focus stays there).
    ScanCatcher(QWidget *window, QLineEdit *scanField, Thresholds thresholds);

    void setActive(bool active);

signals:
    void scanned(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct HeldKey
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    bool watches(QObject *watched) const;
    void hold(QWidget *target, const QKeyEvent *key);
    void release();   // typed keys: to their field after all

    QPointer<QWidget> m_window;
    QPointer<QLineEdit> m_scanField;
    QPointer<QWidget> m_target;
    Thresholds m_thresholds;
    QList<HeldKey> m_held;
    QElapsedTimer m_sinceLast;
    QTimer m_release;
    bool m_active = false;
    bool m_replaying = false;
};
