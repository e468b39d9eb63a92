/*
 * Builds a row of two date edits and a menu button, and turns a menu choice into a date range. One
 * function computes the menu's entries from a given day; the constructor uses it for the texts,
 * and choosing an entry calls it again for the dates. Range changes made here go through setRange,
 * and the two edits hold the only copy of the range, so the getters and query texts read straight
 * from them.
 */
#include "DateRangeBar.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

QList<QuickDateEntry> quickDateEntries(const QDate &today)
{
    // Counting from the first avoids month lengths: for 2024-03-31 the starts are 2024-03-01 and
    // 2024-02-01, and the day before monthStart gives 2024-02-29.
    const QDate monthStart(today.year(), today.month(), 1);
    const QDate previousMonthStart = monthStart.addMonths(-1);
    return {
        {u"今天(&T)"_s, today, today},
        {u"昨天(&U)"_s, today.addDays(-1), today.addDays(-1)},
        {u"前天(&V)"_s, today.addDays(-2), today.addDays(-2)},
        {u"最近七天(&W)"_s, today.addDays(-7), today},
        {u"最近一月(&X)"_s, previousMonthStart, today},
        {u"本月(&Y)"_s, monthStart, today},
        {u"上月(&Z)"_s, previousMonthStart, monthStart.addDays(-1)},
        {u"所有时间(&A)"_s, QDate(2010, 1, 1), today},
    };
}

namespace {
QDateEdit *dateEdit(QWidget *parent, const QString &name)
{
    auto *e = new QDateEdit(parent);
    e->setObjectName(name);
    e->setDisplayFormat(u"yyyy-MM-dd"_s);
    e->setCalendarPopup(true);
    e->setDate(QDate::currentDate());
    return e;
}
} // namespace

DateRangeBar::DateRangeBar(QWidget *parent)
    : QWidget(parent)
{
    m_label = new QLabel(u"查询时间："_s, this);
    m_from = dateEdit(this, u"tdate1"_s);
    m_to = dateEdit(this, u"tdate2"_s);
    m_button = new QToolButton(this);
    m_button->setObjectName(u"quickDateButton"_s);
    m_button->setText(u"▼"_s);
    m_button->setToolTip(u"快速选择日期"_s);
    m_menu = new QMenu(this);
    // Only the texts are used here. An action remembers its position, so the order of entries must
    // not depend on the date.
    const QList<QuickDateEntry> entries = quickDateEntries(QDate::currentDate());
    for (int i = 0; i < entries.size(); ++i) {
        QAction *a = m_menu->addAction(entries.at(i).text);
        // The dates are worked out when chosen, so a window left open past
        // midnight still gets the right day.
        connect(a, &QAction::triggered, this, [this, i] { chooseQuickDate(i); });
    }
    connect(m_button, &QToolButton::clicked, this, [this] {
        // popup() returns at once and wants screen coordinates; the menu opens 26 pixels below the
        // button's top edge.
        m_menu->popup(m_button->mapToGlobal(QPoint(0, 26)));
    });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    layout->addWidget(m_from);
    layout->addWidget(new QLabel(u"至"_s, this));
    layout->addWidget(m_to);
    layout->addWidget(m_button);
    layout->addStretch(1);
    setCurrentMonth();
}

void DateRangeBar::setLabel(const QString &text)
{
    m_label->setText(text);
}

QDate DateRangeBar::from() const
{
    return m_from->date();
}

QDate DateRangeBar::to() const
{
    return m_to->date();
}

void DateRangeBar::setRange(const QDate &from, const QDate &to)
{
    m_from->setDate(from);
    m_to->setDate(to);
}

void DateRangeBar::setCurrentMonth()
{
    const QDate today = QDate::currentDate();
    setRange(QDate(today.year(), today.month(), 1), today);
}

QString DateRangeBar::fromText() const
{
    return from().toString(u"yyyy-MM-dd"_s);
}

QString DateRangeBar::toText() const
{
    return to().toString(u"yyyy-MM-dd"_s);
}

QString DateRangeBar::toBound() const
{
    return range().toBound();
}

void DateRangeBar::chooseQuickDate(int index, const QDate &today)
{
    const QList<QuickDateEntry> entries = quickDateEntries(today);
    // An index outside the list changes no date and emits nothing.
    if (index < 0 || index >= entries.size())
        return;
    // Both dates are set before the signal, so a slot that reads the range gets the new one.
    setRange(entries.at(index).from, entries.at(index).to);
    emit quickDateChosen();
}
