// Saves what KWin shows on all its outputs, through its screenshot interface on the session bus:
// kwinscreenshot FILE.png. Ends with 0 once the picture is saved, 1 if KWin gave none.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QImage>
#include <QSocketNotifier>
#include <QVariantMap>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kwinscreenshot FILE.png\n");
        return 2;
    }
    int aPipe[2];
    if (::pipe2(aPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"),
                                                          QStringLiteral("/org/kde/KWin/ScreenShot2"),
                                                          QStringLiteral("org.kde.KWin.ScreenShot2"),
                                                          QStringLiteral("CaptureWorkspace"));
    message << QVariantMap() << QVariant::fromValue(QDBusUnixFileDescriptor(aPipe[1]));
    ::close(aPipe[1]);
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(message));

    // The pixels come through the pipe while or after KWin answers, and the answer tells how
    // many: the pipe is read as they come, so that a full pipe never holds KWin up, until the
    // answer has come and so many bytes, or the pipe ends.
    QByteArray sPixels;
    int iExpected = -1;
    bool bEnded = false;
    QSocketNotifier notifier(aPipe[0], QSocketNotifier::Read);
    const auto finishWhenDone = [&] {
        if (watcher.isFinished() && (watcher.isError() || bEnded || (iExpected >= 0 && sPixels.size() >= iExpected)))
            QCoreApplication::quit();
    };
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char aBuffer[65536];
        ssize_t iRead;
        while ((iRead = ::read(aPipe[0], aBuffer, sizeof aBuffer)) > 0)
            sPixels.append(aBuffer, int(iRead));
        if (iRead == 0) {
            bEnded = true;
            notifier.setEnabled(false);
        }
        finishWhenDone();
    });
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &app, [&] {
        const QDBusPendingReply<QVariantMap> reply = watcher;
        if (!reply.isError()) {
            const QVariantMap results = reply.value();
            iExpected = results.value(QStringLiteral("stride")).toInt() * results.value(QStringLiteral("height")).toInt();
        }
        finishWhenDone();
    });
    app.exec();
    ::close(aPipe[0]);

    const QDBusPendingReply<QVariantMap> reply = watcher;
    if (reply.isError()) {
        std::fprintf(stderr, "kwinscreenshot: %s\n", qPrintable(reply.error().message()));
        return 1;
    }
    const QVariantMap results = reply.value();
    const int iWidth = results.value(QStringLiteral("width")).toInt();
    const int iHeight = results.value(QStringLiteral("height")).toInt();
    const int iStride = results.value(QStringLiteral("stride")).toInt();
    const auto format = QImage::Format(results.value(QStringLiteral("format")).toInt());
    if (iWidth <= 0 || iHeight <= 0 || sPixels.size() < iStride * iHeight) {
        std::fprintf(stderr, "kwinscreenshot: %d x %d pixels in %d bytes\n", iWidth, iHeight, int(sPixels.size()));
        return 1;
    }
    const QImage image(reinterpret_cast<const uchar *>(sPixels.constData()), iWidth, iHeight, iStride, format);
    return image.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
