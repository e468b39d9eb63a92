#pragma once

#include <QString>

class Database;

// Goods codes: eight digits, the class's node number (gc_cid) padded with
// zeros to seven digits, then a running number: class 2 gives 20000001,
// 20000002 ... Hand-typed codes that are not eight digits are ignored.
// Throws Refusal when the class's codes are used up (the next number would
// no longer begin with the class number or pass eight digits).
QString nextGoodsCode(Database &db, int classId);

// Class codes: "1000", "1001" ... directly under the root "所有类别"; three
// more digits per level, from "100" to "999" (1000100, 1000101 ...).
// `classId` is the gc_cid of the class row just inserted into the tree.
// Returns "" for the root itself. Throws Refusal when the class is unknown,
// its parent has no code, or the level is full (past 9999 top classes or 999
// as the last three digits).
QString nextGoodsClassCode(Database &db, int classId);

// Gives the class row just inserted (gc_cid = classId) its code and the
// initials of its name; returns the code.
QString initGoodsClassRow(Database &db, int classId);
// Renames a class and refreshes its initials.
void renameGoodsClass(Database &db, int classId, const QString &name);
