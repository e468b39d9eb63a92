#pragma once

// What the import windows share: the template link, the status pictures,
// and running an import with a progress bar.

#include <QString>
#include <functional>

class QIcon;
class QLabel;
class QProgressBar;
class QWidget;
struct Context;

// The link "软件提供的Excel模板" that opens the template workbook of the
// home's 模板文件 folder with the program the system associates with it.
QLabel *templateLink(Context &ctx, const QString &fileName, QWidget *parent);

// The picture of a row state: 0 good, 1 doubtful, 2 refused (the document
// imports); the goods list uses 1 waiting, 2 imported, 3 failed.
QIcon statusIcon(int status, bool goodsList);

// Runs `work` with the bar showing its progress; the window stays drawn
// while a long import runs. The callback it gets takes (done, total).
using ProgressSink = std::function<void(int done, int total)>;
bool runWithProgress(QWidget *window, QProgressBar *bar, const std::function<void(const ProgressSink &)> &work);

// The open dialog of the imports: workbooks and csv files.
QString chooseImportFile(QWidget *parent);
