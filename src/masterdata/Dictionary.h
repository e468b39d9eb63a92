#pragma once

#include <QList>
#include <QString>

struct Context;

// The four short lists behind the drop-down lists of other windows.
enum class DictionaryKind { Unit, Colour, Shelf, Department };

// How one dictionary is kept and shown; fixed data, never input.
struct DictionaryDef
{
    DictionaryKind kind;
    QString table;
    QString codeColumn;
    QString nameColumn;
    bool newestFirst;        // list order: id descending (units, colours) or ascending
    QString caption;         // the list window's caption
    QString fieldLabel;      // the entry dialog's field ("单位名称：")
    int editLength;          // the entry dialog's edit length (the column may hold less)
    QString emptyNameText;   // refusal for an empty name
    QString deleteQuestion;  // asked (信息提醒, Yes/No) by the window before deleteDictionaryEntry
};

struct DictionaryEntry
{
    QString code;
    QString name;
};

const DictionaryDef &dictionaryDef(DictionaryKind kind);

// The shelf that every goods falls back to; it cannot be deleted.
inline constexpr const char *kDefaultShelf = "100001";

// The entries in the list window's order.
QList<DictionaryEntry> dictionaryEntries(Context &ctx, DictionaryKind kind);

// Every write below checks the caller's permission first (departments: the
// department window or a production or requisition window; units, colours,
// shelves: the goods window or a document window whose quick goods entry
// reaches them), runs in one transaction and writes nothing when it refuses.
// Names are trimmed and cleaned (full form); an empty name gets the
// dictionary's refusal, a name longer than its column a length refusal.

// Returns the new code.
QString addDictionaryEntry(Context &ctx, DictionaryKind kind, const QString &name);
// A shelf with its location (hj_wz), which the shelf dialog leaves empty.
QString addShelf(Context &ctx, const QString &name, const QString &place);
// "修改" exists for departments only.
void renameDepartment(Context &ctx, const QString &code, const QString &name);
// Refuses the default shelf and a department used on a production or
// requisition document. Goods keep the names they carry.
void deleteDictionaryEntry(Context &ctx, DictionaryKind kind, const QString &code);
// The refusals of deleteDictionaryEntry alone, for the window to give before
// it asks its question; the delete checks again inside its write.
void checkDictionaryDeletable(Context &ctx, DictionaryKind kind, const QString &code);
