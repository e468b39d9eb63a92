#pragma once

// The file operations that replace or place a file durably: sync a file,
// rename it into place, sync its folder, remove a leftover. Each passes
// through one seam first, so that tests can fail any one of them or end the
// program right there and then check that the books survived.

#include <QString>
#include <QStringList>
#include <functional>

namespace FileSteps {

// Called with the step's name ("sync", "rename", "sync folder", "remove", and
// the named stages of a restore) before the step runs. The hook may throw
// (the step fails) or end the process.
using Hook = std::function<void(const char *step, const QString &path)>;
void setHook(Hook hook);
void reach(const char *step, const QString &path = QString());

// Each returns false (with errno set) when the step failed.
bool syncFile(const QString &path);
bool syncFolder(const QString &folder);
bool rename(const QString &from, const QString &to);
bool remove(const QString &path);

// Syncs `part`, renames it to `target` in one step and syncs the folder, so
// that after a crash the name holds either the old file or the whole new one.
// Throws DbError naming the target when a step fails; `part` is then left for
// the caller to remove.
void placeDurably(const QString &part, const QString &target);

// Removes the leftovers of killed earlier runs in `folder`: the files whose
// name `ours` accepts and that nobody has written to for `minAgeSeconds`, so
// that a part another program is still writing is left alone. Returns the
// names removed.
QStringList removeStaleParts(const QString &folder, const std::function<bool(const QString &name)> &ours,
                             int minAgeSeconds = 600);

} // namespace FileSteps
