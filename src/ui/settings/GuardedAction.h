#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QWidget;

// Which field a refusal is about: given the refusal's text, the field to put
// the focus back on (nullptr when none).
using FaultField = std::function<QWidget *(const QString &refusalText)>;

// The usual mapping: the first field whose keyword occurs in the refusal's
// text ("用户名称" for "用户名称必须填写！" and "用户名称不能重复！").
FaultField faultByKeyword(const QList<QPair<QString, QWidget *>> &fields);

// Runs a user action of a window: a Refusal becomes the "系统提示" box with
// its text, a DbError the error box. True when the action ran through.
// After a refusal the focus goes back to the field at fault (`fault`), or to
// the field that had it before the action, so that the user types on where
// the window stopped; its text is selected for overtyping.
bool runGuarded(QWidget *parent, const std::function<void()> &action, const FaultField &fault = {});

// Puts the focus on `field` so that it can be typed into at once: the tab
// page that holds it comes to the front and a line edit's text is selected.
void focusField(QWidget *field);
