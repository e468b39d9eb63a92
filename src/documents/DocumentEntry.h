#pragma once

// Entering a document as one call, and the rule every entry step that may
// need the user's answer follows. The window takes the same steps one user
// action at a time (the line dialog, the kit dialog, the picker's "确定",
// "保存"); the command line takes them all at once through enterDocument().

#include "DocumentValues.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct Context;
struct DocumentKind;

// Asks the user one question; true for Yes.
using AskUser = std::function<bool(const QString &question)>;

// A step that writes nothing while it returns questions: run unconfirmed;
// when it asks, each question is put to the user and on Yes to all the step
// runs again confirmed. False when a question was answered No (the step has
// then written nothing). A refusal thrown by the step passes through.
bool runConfirmed(const std::function<QStringList(bool confirmed)> &step, const AskUser &ask);

// What issuing kits into a pending document gives.
struct KitIssueResult
{
    QStringList questions; // to confirm; nothing was written while not empty
    QString note;          // the note field the issue fills in
};

// Issues `sets` kits of `kitCode` into the unsaved document `number`; asks
// while not `confirmed`. The subsystem that owns kits hands its issue in at
// start (registerAllKinds()); the documents layer does not know it.
using KitIssuer = std::function<KitIssueResult(Context &ctx, const DocumentKind &kind, const QString &number,
                                               const QString &kitCode, Decimal sets, bool confirmed)>;
void registerKitIssuer(KitIssuer issuer);

// A whole new document: a kit issue (sales and requisitions), lines through
// the goods picker, then the header saved pending.
struct NewDocument
{
    QString partner;  // empty: the kind's default partner
    QString date;     // "yyyy-MM-dd"; empty: today
    QList<LineInput> lines;
    QString kitCode;
    std::optional<Decimal> kitSets;
    std::optional<Decimal> paid;
    int mode = 0;
    std::optional<QString> note; // none: the kit issue's note
};

// One transaction: the number is taken inside it, so that two writers cannot
// take the same. Returns the number, or nothing when a question was answered
// No (nothing is then left behind). Throws Refusal.
std::optional<QString> enterDocument(Context &ctx, const DocumentKind &kind, const NewDocument &doc,
                                     const AskUser &ask);
