#include <QApplication>
#include <QTextStream>

// The desktop program. Until the windows exist it only reports that it started.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelora"));
    QTextStream(stdout) << "Pelora: the desktop windows are not built yet; use pelora-cli.\n";
    return 0;
}
