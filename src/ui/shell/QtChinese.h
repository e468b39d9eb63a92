#pragma once

class QCoreApplication;

// Qt's own dialogs and their buttons (file dialogs, the print dialog, the
// print preview) in Chinese, from Qt's packaged translations. False when
// they are not installed: those dialogs then stay in English.
bool installQtChinese(QCoreApplication &app);
