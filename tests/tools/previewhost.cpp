// Stands in for the screensaver host of the preview: owns a window with a client area of the
// given size, prints its X window id in decimal, then obeys lines on standard input:
// "resize W H", "destroy" (the window goes, the process stays), "quit"; end of input quits too.
// Usage: previewhost [WIDTH HEIGHT]
#include <QApplication>
#include <QScopedPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList lArguments = QCoreApplication::arguments();
    const int iWidth = lArguments.size() > 2 ? lArguments.at(1).toInt() : 152;
    const int iHeight = lArguments.size() > 2 ? lArguments.at(2).toInt() : 112;

    QScopedPointer<QWidget> pWindow(new QWidget());
    pWindow->setWindowFlags(Qt::FramelessWindowHint);
    pWindow->setGeometry(40, 40, iWidth, iHeight);
    pWindow->show();
    std::printf("%llu\n", static_cast<unsigned long long>(pWindow->winId()));
    std::fflush(stdout);

    QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char acLine[256];
        if (!std::fgets(acLine, sizeof acLine, stdin)) {
            QCoreApplication::quit();
            return;
        }
        const QStringList lWords = QString::fromLatin1(acLine).simplified().split(' ');
        if (lWords.value(0) == QLatin1String("resize") && pWindow)
            pWindow->resize(lWords.value(1).toInt(), lWords.value(2).toInt());
        else if (lWords.value(0) == QLatin1String("destroy"))
            pWindow.reset();
        else if (lWords.value(0) == QLatin1String("quit"))
            QCoreApplication::quit();
        std::printf("ok\n");
        std::fflush(stdout);
    });
    return app.exec();
}
