#pragma once

#include "core/Decimal.h"

#include <QList>
#include <QString>

struct Context;

// An operator as the operator window's grid shows it (a_pwd stays out).
struct OperatorRow
{
    qint64 id = 0;
    QString code;      // a_sn
    QString name;      // a_name
    QString roleCode;  // r_sn
    QString roleName;  // r_name
    Decimal zreoje; // a_zreoje, carried but not shown
};

// What the add and modify dialogs hand over.
struct OperatorInput
{
    QString name;
    QString roleCode;
    QString password;
    QString confirmation;
    Decimal zreoje;
};

// What "复制操作员" remembers for "粘贴操作员". The password is the stored
// form, so a paste gives the copy the same password without ever seeing it.
struct CopiedOperator
{
    QString name; // "复制 " + the operator's name
    QString roleCode;
    QString storedPassword;
    Decimal zreoje;
};

// Every operator with its role name by id; with a key, only those whose name
// or code contains it (the key is trimmed and cleaned as a search key).
QList<OperatorRow> listOperators(Context &ctx, const QString &key = QString());

// Each write below needs the caller's "操作员设置" permission, runs in one
// transaction and writes nothing when it refuses.

// Returns the new a_sn.
QString addOperator(Context &ctx, const OperatorInput &input);
// An empty password keeps the stored one. The operator "admin" is refused.
void modifyOperator(Context &ctx, const QString &code, const OperatorInput &input);
// Throws the refusal that deleting this operator meets: one who wrote a
// purchase receipt or a sale, then "admin". The window calls it before it asks
// deleteOperatorQuestion() (Yes/No), so a refused delete asks nothing.
void checkOperatorDeletable(Context &ctx, const QString &code);
// Applies checkOperatorDeletable itself, for callers that ask no question.
void deleteOperator(Context &ctx, const QString &code);
QString deleteOperatorQuestion();
// The operator "admin" cannot be modified: the window checks this before it
// opens the modify dialog.
void checkOperatorModifiable(Context &ctx, const QString &code);

CopiedOperator copyOperator(Context &ctx, const QString &code);
// Returns the new a_sn; the name gets that code appended, so two pastes of one
// copy differ.
QString pasteOperator(Context &ctx, const CopiedOperator &copied);
