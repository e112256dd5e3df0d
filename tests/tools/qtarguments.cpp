// Qt's own reading of a command line: makes the QApplication from its arguments, as the entry
// routine does, and prints the arguments Qt leaves to the program, one a line.
#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    for (const QString &sArgument : QCoreApplication::arguments().mid(1))
        std::printf("%s\n", sArgument.toLocal8Bit().constData());
    return 0;
}
