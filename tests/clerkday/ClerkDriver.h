// The keys of a clerk at work: the field with the focus typed into, Enter
// and Tab to move, the window in front's own keys; and the reading of what
// the windows show (a grid's cell by its column's caption).

#pragma once

#include "../ui/WindowTesting.h"
#include "../ui/ScriptedPrompterGuard.h"
#include "TestHome.h"

#include "RegisterAllKinds.h"
#include "core/Database.h"
#include "core/Decimal.h"
#include "ui/all/AllWindowAreas.h"
#include "ui/common/DataGrid.h"
#include "ui/common/NumberEdit.h"
#include "ui/docwin/DocViewGrid.h"
#include "ui/shell/TF_Login.h"
#include "ui/shell/TF_MainForm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace clerk {

inline QWidget *focused()
{
    return QApplication::focusWidget();
}

inline QWidget *front();

inline QString focusName()
{
    front();
    QWidget *w = focused();
    // An item view's editor or a combo's line edit answer for their owner.
    while (w && w->objectName().isEmpty() && w->parentWidget())
        w = w->parentWidget();
    // A grid's table answers for the grid.
    if (w && qobject_cast<QAbstractItemView *>(w) && qobject_cast<DataGrid *>(w->parentWidget()))
        w = w->parentWidget();
    return w ? w->objectName() : u"(none)"_s;
}

// The active modal window, made the active window so that its keys reach it.
inline QWidget *front()
{
    QWidget *w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activeWindow();
    if (w) {
        QApplication::setActiveWindow(w);
        [&] { QVERIFY(QTest::qWaitForWindowActive(w)); }();
    }
    return w;
}

// A key where the focus is, in the window in front.
inline void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *window = front();
    QWidget *target = focused() && focused()->window() == window ? focused() : window;
    QTest::keyClick(target, k, mods);
    // What the key posted (an item editor commits later) runs before the next key.
    QCoreApplication::processEvents();
}

// Text typed into the field that has the focus: Latin letters and digits
// key by key, Chinese as the input method hands it over (one commit per word).
inline void type(const QString &text)
{
    front();
    QWidget *target = focused();
    QVERIFY2(target, "nothing has the focus");
    qsizetype at = 0;
    while (at < text.size()) {
        const bool ascii = text.at(at).unicode() < 128;
        qsizetype end = at;
        while (end < text.size() && (text.at(end).unicode() < 128) == ascii)
            ++end;
        const QString run = text.mid(at, end - at);
        if (ascii) {
            QTest::keyClicks(target, run);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(run);
            QApplication::sendEvent(target, &commit);
        }
        at = end;
    }
}

// Enter until the focus is on the named field: the window's own order of fields.
inline void enterTo(const QString &name)
{
    for (int i = 0; i < 20 && focusName() != name; ++i)
        key(Qt::Key_Return);
    QCOMPARE(focusName(), name);
}

// The named field's whole text replaced by typing, as a clerk does after
// moving into it: select all, then type.
inline void retype(const QString &text)
{
    key(Qt::Key_A, Qt::ControlModifier);
    type(text);
}

template<typename T>
T *in(const QString &name)
{
    QWidget *window = front();
    return window ? child<T>(window, name) : nullptr;
}

// A right click on `target` (no key opens these menus) and the menu item by its accelerator.
inline void menuItem(QWidget *target, QPoint at, Qt::Key accelerator)
{
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &e);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), accelerator);
}

// A modal window that `start` opens, handled by `act`; fails when none opens.
template<typename W = QDialog, typename Start, typename Act>
bool within(Start start, Act act)
{
    bool failed = false;
    const bool opened = onModal<W>(start, [&](W *w) {
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        act(w);
        failed = QTest::currentTestFailed();
    });
    return opened && !failed;
}

// Acts on the first modal window named `name` that comes up from now on, as
// a timer of the program brings it (no action of the test opens it).
class WhenModal
{
public:
    WhenModal(const QString &name, std::function<void(QWidget *)> act) : m_name(name), m_act(std::move(act))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || w->objectName() != m_name || m_done)
                return;
            m_timer.stop();
            m_done = true;
            QApplication::setActiveWindow(w);
            m_act(w);
        });
        m_timer.start();
    }
    bool done() const { return m_done; }

private:
    QString m_name;
    std::function<void(QWidget *)> m_act;
    QTimer m_timer;
    bool m_done = false;
};

inline Decimal dec(const QString &text)
{
    return Decimal::of(qPrintable(text));
}

inline Decimal value(Database &db, const QString &sql, const QVariantList &params = {})
{
    return Decimal::fromVariant(db.queryValue(sql, params));
}

// The grid's text at `row` in the column captioned `caption`.
inline QString cell(DataGrid *grid, int row, const QString &caption)
{
    QAbstractItemModel *m = grid->view()->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == caption)
            return m->index(row, c).data().toString();
    qWarning("no column %s", qPrintable(caption));
    return {};
}

inline int rowOf(DataGrid *grid, const QString &caption, const QString &text)
{
    QAbstractItemModel *m = grid->view()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (cell(grid, r, caption) == text)
            return r;
    return -1;
}

} // namespace clerk

using namespace clerk;
