// A preview host whose window goes the moment the preview's window is inside it, before the
// preview's first frame: prints how soon, after that, the preview process ends, and its exit code.
//   hostgone PROGRAM
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include "xview.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList lArguments = QCoreApplication::arguments();
    XView view;
    if (lArguments.size() < 2 || xcb_connection_has_error(view.connection())) {
        std::fprintf(stderr, "usage: hostgone PROGRAM, with a display\n");
        return 2;
    }
    const xcb_window_t host = view.createWindow(QSize(152, 112));
    view.watchChildren(host);

    QProcess preview;
    preview.setProcessChannelMode(QProcess::ForwardedChannels);
    preview.start(lArguments.at(1), {QStringLiteral("/p"), QString::number(host)});
    if (!preview.waitForStarted(10000) || !view.waitForReparent(host, 30000)) {
        std::fprintf(stderr, "hostgone: the preview never went into its host\n");
        return 1;
    }
    view.destroy(host);
    QElapsedTimer tGone;
    tGone.start();
    if (!preview.waitForFinished(30000)) {
        std::fprintf(stderr, "hostgone: the preview did not end\n");
        return 1;
    }
    std::printf("%lld %d\n", tGone.elapsed(), preview.exitCode());
    return 0;
}
