// A flag view's settings round trip, alone in a process that can be killed while it saves:
// reads the given settings file, sets the contour tolerance, prints "ready", and saves (by
// destroying the view) once a line arrives on standard input.
// Usage: settingssaver FILE TOLERANCE
#include "qtflag.h"

#include <QApplication>

#include <cstdio>

namespace {

class View : public QtFlag
{
public:
    explicit View(const QString &sFile)
    {
        sIniFile = sFile;
        loadSettings();
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList lArguments = QCoreApplication::arguments();
    if (lArguments.size() != 3)
        return 2;
    QScopedPointer<View> pView(new View(lArguments.at(1)));
    pView->setContourTolerance(lArguments.at(2).toInt());
    std::printf("ready\n");
    std::fflush(stdout);
    char acLine[16];
    if (!std::fgets(acLine, sizeof acLine, stdin))
        return 3;
    pView.reset();
    return 0;
}
