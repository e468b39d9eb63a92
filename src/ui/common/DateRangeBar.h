#pragma once

#include "core/DateRange.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

class QDateEdit;
class QLabel;
class QMenu;
class QToolButton;

// One entry of the quick-date menu of the query tabs.
struct QuickDateEntry
{
    QString text; // "今天(&T)" …
    QDate from;
    QDate to;
};

// The entries in menu order with their dates for `today`: today, yesterday,
// the day before, the last seven days, the last month (from the first day of
// the previous month), this month, the previous month and all time (from
// 2010-01-01).
QList<QuickDateEntry> quickDateEntries(const QDate &today);

// "查询时间：" from "至" to, both "yyyy-MM-dd", with the button of the
// quick-date menu beside them. Choosing an entry sets both dates and emits
// quickDateChosen(), after which the window runs its search.
class DateRangeBar : public QWidget
{
    Q_OBJECT
public:
    explicit DateRangeBar(QWidget *parent = nullptr);

    void setLabel(const QString &text);
    QDate from() const;
    QDate to() const;
    void setRange(const QDate &from, const QDate &to);
    // From the first day of the current month to today (the usual opening range).
    void setCurrentMonth();

    // The texts a query compares: "yyyy-MM-dd" and "yyyy-MM-dd 23:59:59".
    QString fromText() const;
    QString toText() const;
    QString toBound() const;
    DateRange range() const { return {fromText(), toText()}; }

    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    QToolButton *menuButton() const { return m_button; }
    QMenu *menu() const { return m_menu; }

    // Applies entry `index` of quickDateEntries(today) as the menu does.
    void chooseQuickDate(int index, const QDate &today = QDate::currentDate());

signals:
    void quickDateChosen();

private:
    QLabel *m_label;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QToolButton *m_button;
    QMenu *m_menu;
};
