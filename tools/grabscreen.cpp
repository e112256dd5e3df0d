// Saves a picture of a whole X screen: grabscreen OUTPUT.png [SCREEN]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList lArguments = QCoreApplication::arguments();
    if (lArguments.size() < 2) {
        std::fprintf(stderr, "usage: grabscreen OUTPUT.png [SCREEN]\n");
        return 2;
    }
    const int iScreen = lArguments.size() > 2 ? lArguments.at(2).toInt() : 0;
    QScreen *pScreen = QGuiApplication::screens().value(iScreen);
    if (!pScreen)
        return 1;
    return pScreen->grabWindow(0).save(lArguments.at(1)) ? 0 : 1;
}
