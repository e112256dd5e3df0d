// The preview as Windows' screensaver settings run it: Vexilo.scr /p with the decimal handle of
// a Win32 window of this process, which the preview fills and outlives by no more than a moment.
#include "vexiloprocess.h"
#include "win32desktop.h"
#include "win32host.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

class tst_WinPreview : public QObject
{
    Q_OBJECT

private slots:
    void embedsAndEnds_data();
    void embedsAndEnds();
    void noHost_data();
    void noHost();
};

void tst_WinPreview::embedsAndEnds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("sSwitch");
    QTest::addColumn<QString>("sPrefix");

    QTest::newRow("top-level host") << int(Win32Host::TopLevel) << QSize(152, 112) << "/p" << "";
    QTest::newRow("child window host") << int(Win32Host::Child) << QSize(152, 112) << "/p" << "";
    QTest::newRow("upper-case switch, larger host") << int(Win32Host::TopLevel) << QSize(320, 200) << "/P" << "";
    QTest::newRow("handle with a leading zero") << int(Win32Host::Child) << QSize(152, 112) << "/p" << "0";
}

void tst_WinPreview::embedsAndEnds()
{
    QFETCH(int, kind);
    QFETCH(QSize, size);
    QFETCH(QString, sSwitch);
    QFETCH(QString, sPrefix);

    VexiloProcess vexilo;
    QVERIFY(vexilo.isValid());
    Win32Host host(Win32Host::Kind(kind), size);
    QVERIFY(host.handle());
    QCOMPARE(host.clientOnScreen().size(), size);

    vexilo.start({sSwitch, sPrefix + host.handleText()});
    QTRY_COMPARE_WITH_TIMEOUT(vexilo.windows(host.handle()).size(), 1, 60000);
    const HWND hPreview = vexilo.windows(host.handle()).first();
    QCOMPARE(GetAncestor(hPreview, GA_PARENT), host.handle());
    QCOMPARE(GetWindowLongW(hPreview, GWL_STYLE) & WS_CAPTION, 0);
    QCOMPARE(Win32Desktop::windowRect(hPreview), host.clientOnScreen());
    QVERIFY(vexilo.windows().isEmpty());
    // Its picture is not looked at: Wine shows no OpenGL drawing of a child window whose parent
    // belongs to another process (the host's client area keeps its own background).
    QVERIFY(vexilo.isRunning());

    host.destroy();
    QTRY_VERIFY_WITH_TIMEOUT(!vexilo.isRunning(), 30000);
    QCOMPARE(vexilo.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(vexilo.process().exitCode(), 0);
    QVERIFY(QFile::exists(vexilo.settingsFile()));
}

// No host window to live in: the preview shows nothing and ends with an error code.
void tst_WinPreview::noHost_data()
{
    QTest::addColumn<QStringList>("lArguments");
    QTest::addColumn<int>("iExitCode");

    QTest::newRow("no handle") << QStringList{"/p"} << 2;
    QTest::newRow("handle 0") << QStringList{"/p", "0"} << 1;
    QTest::newRow("not a number") << QStringList{"/p", "abc"} << 1;
    QTest::newRow("wider than a window handle") << QStringList{"/p", "4294967296"} << 1;
    QTest::newRow("a window that is gone") << QStringList{"/p", "gone"} << 1;
}

void tst_WinPreview::noHost()
{
    QFETCH(QStringList, lArguments);
    QFETCH(int, iExitCode);

    if (lArguments.last() == QLatin1String("gone")) {
        Win32Host host(Win32Host::TopLevel, QSize(152, 112));
        lArguments.last() = host.handleText();
    }
    VexiloProcess vexilo;
    QVERIFY(vexilo.isValid());
    QElapsedTimer tRun;
    tRun.start();
    vexilo.start(lArguments);
    bool bShown = false;
    QTRY_VERIFY_WITH_TIMEOUT((bShown |= !vexilo.windows().isEmpty(), !vexilo.isRunning()), 60000);
    qDebug("ended after %lld ms", tRun.elapsed());
    QVERIFY(!bShown);
    QCOMPARE(vexilo.process().exitCode(), iExitCode);
}

QTEST_MAIN(tst_WinPreview)
#include "tst_winpreview.moc"
