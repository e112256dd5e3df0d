// Vexilo.scr as one file, copied alone into an empty folder and run from there: the Qt plugins it
// uses are inside it and the others are not, and it runs as screensaver and as settings dialog,
// in camera mode with no camera, and on a Windows without Media Foundation (the "N" editions,
// which Wine stands in for with those DLLs disabled).
#include "filebytes.h"
#include "pixelcounts.h"
#include "vexiloprocess.h"
#include "win32desktop.h"

#include <QByteArray>
#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <QFile>
#include <QScopedPointer>
#include <QtTest>

using namespace PixelCounts;
using namespace Win32Desktop;

namespace {

// The class names of the static plugins in an executable, read from the metadata that each
// plugin carries: a marker, four bytes of versions, then a CBOR map whose key 3 is the class.
QStringList pluginClasses(const QByteArray &file)
{
    static const QByteArray marker("QTMETADATA !");
    QStringList lClasses;
    for (int i = file.indexOf(marker); i >= 0; i = file.indexOf(marker, i + 1)) {
        const QCborValue metaData = QCborValue::fromCbor(file.mid(i + marker.size() + 4, 4096));
        const QString sClass = metaData.toMap().value(3).toString();
        if (!sClass.isEmpty())
            lClasses << sClass;
    }
    lClasses.sort();
    return lClasses;
}

// A Windows without Media Foundation for Vexilo.scr, as long as it lives: Wine's DLL overrides for
// that program disable the DLLs (Wine reads WINEDLLOVERRIDES only from a program's environment on
// the Linux side, which a Windows program cannot give the programs it starts).
class WithoutMediaFoundation
{
public:
    WithoutMediaFoundation()
    {
        HKEY hKey = nullptr;
        bValid = RegCreateKeyExW(HKEY_CURRENT_USER, sKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &hKey, nullptr)
            == ERROR_SUCCESS;
        for (const wchar_t *sDll : {L"mf", L"mfplat", L"evr", L"dxva2"}) {
            // An empty value: disabled.
            bValid = bValid && RegSetValueExW(hKey, sDll, 0, REG_SZ, reinterpret_cast<const BYTE *>(L""), sizeof(wchar_t))
                    == ERROR_SUCCESS;
        }
        if (hKey)
            RegCloseKey(hKey);
    }
    ~WithoutMediaFoundation() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\Vexilo.scr"); }
    bool isValid() const { return bValid; }

private:
    static constexpr const wchar_t *sKey = L"Software\\Wine\\AppDefaults\\Vexilo.scr\\DllOverrides";
    bool bValid;
};

} // namespace

class tst_WinSingleFile : public QObject
{
    Q_OBJECT

private slots:
    void alone();
    void staticPlugins();
    void runs_data();
    void runs();
};

void tst_WinSingleFile::alone()
{
    VexiloProcess vexilo;
    QVERIFY(vexilo.isValid());
    QCOMPARE(QDir(vexilo.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"Vexilo.scr"});
}

void tst_WinSingleFile::staticPlugins()
{
    // The Windows platform, the DirectShow camera, the image readers and the Vista style; no other
    // platform, no audio, playlist, bearer or input plugin.
    QStringList lExpected{"DSServicePlugin", "QGifPlugin", "QICOPlugin", "QJpegPlugin",
                          "QWindowsIntegrationPlugin", "QWindowsVistaStylePlugin"};
    QCOMPARE(pluginClasses(contents(QStringLiteral(VEXILO_EXECUTABLE))), lExpected);
}

void tst_WinSingleFile::runs_data()
{
    QTest::addColumn<QString>("sSwitch");
    QTest::addColumn<bool>("bCamera");
    QTest::addColumn<bool>("bWithoutMediaFoundation");

    QTest::newRow("screensaver") << "/s" << false << false;
    QTest::newRow("screensaver, camera mode") << "/s" << true << false;
    QTest::newRow("screensaver without Media Foundation") << "/s" << false << true;
    QTest::newRow("screensaver, camera mode, without Media Foundation") << "/s" << true << true;
    QTest::newRow("settings") << "/c" << false << false;
    QTest::newRow("settings without Media Foundation") << "/c" << false << true;
}

void tst_WinSingleFile::runs()
{
    QFETCH(QString, sSwitch);
    QFETCH(bool, bCamera);
    QFETCH(bool, bWithoutMediaFoundation);

    VexiloProcess vexilo;
    QVERIFY(vexilo.isValid());
    if (bCamera)
        QVERIFY(store(vexilo.settingsFile(), "[General]\r\nUseCamera=true\r\n"));
    QScopedPointer<WithoutMediaFoundation> pWithout(bWithoutMediaFoundation ? new WithoutMediaFoundation : nullptr);
    QVERIFY(!pWithout || pWithout->isValid());
    vexilo.start({sSwitch});

    HWND hWindow = nullptr;
    if (sSwitch == QLatin1String("/s")) {
        hWindow = vexilo.waitForScreensaver();
        QVERIFY2(hWindow, qPrintable(QStringLiteral("exit code %1").arg(vexilo.process().exitCode())));
        QCOMPARE(windowRect(hWindow), screenRect());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(vexilo.windows().size(), 1, 60000);
        hWindow = vexilo.windows().first();
    }
    // The cloth with the mosaic of flags on it (with no camera, camera mode shows the picture),
    // waving: the frames change.
    const QRect rect = windowRect(hWindow);
    QTRY_VERIFY_WITH_TIMEOUT(hueSectors(grabScreen(rect)) >= 4, 60000);
    const QImage first = grabScreen(rect);
    QTRY_VERIFY_WITH_TIMEOUT(grabScreen(rect) != first, 10000);
    if (sSwitch == QLatin1String("/s")) {
        QVERIFY2(lit(first) > rect.width() * rect.height() / 20, qPrintable(QString::number(lit(first))));
        sendKey(VK_ESCAPE);
    } else {
        PostMessageW(hWindow, WM_CLOSE, 0, 0);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!vexilo.isRunning(), 30000);
    QCOMPARE(vexilo.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(vexilo.process().exitCode(), 0);
    // Qt names a camera service it has no plugin for; with the DirectShow plugin in, it finds one.
    const QByteArray output = vexilo.process().readAllStandardError() + vexilo.process().readAllStandardOutput();
    QVERIFY2(!output.contains("no service found"), output.constData());
    QVERIFY(QFile::exists(vexilo.settingsFile()));
}

QTEST_MAIN(tst_WinSingleFile)
#include "tst_winsinglefile.moc"
