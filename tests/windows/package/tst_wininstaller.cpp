// VexiloSetup-<version>.exe run silently as an administrator runs it: Vexilo.scr in the system
// folder, the uninstaller in Apps & Features, Vexilo the current user's screensaver; the installed
// program runs, and keeps its settings in the user's own file, never in the system folder, where
// an administrator's file only gives the defaults; its settings dialog closes by its close box;
// the uninstaller, silent as well, takes all of that away again, the system folder's settings
// file too, but for the user's settings file and a screensaver the user has chosen since. The
// installer's pages with their title and the last page's picture, the uninstall entry with its
// publisher, and the installer's own version block, as Explorer's Details show it.
#include "filebytes.h"
#include "pixelcounts.h"
#include "vexiloprocess.h"
#include "win32desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

namespace {

const QString sUninstallKey = QStringLiteral("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vexilo");
const QString sDesktopKey = QStringLiteral("HKCU\\Control Panel\\Desktop");

QString systemFolder()
{
    wchar_t sFolder[MAX_PATH];
    const UINT iLength = GetSystemDirectoryW(sFolder, MAX_PATH);
    return QString::fromWCharArray(sFolder, int(iLength));
}

QString installed()
{
    return systemFolder() + QStringLiteral("\\Vexilo.scr");
}

QString systemSettings()
{
    return systemFolder() + QStringLiteral("\\Vexilo.ini");
}

QString userSettings()
{
    return QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA")) + QStringLiteral("/Vexilo/Vexilo.ini");
}

// Whatever in the system folder is named Vexilo, in any letter case.
QStringList vexiloFiles()
{
    return QDir(systemFolder()).entryList({QStringLiteral("Vexilo*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

const QByteArray firstRun("[General]\r\nFilename=\r\nUseCamera=false\r\nContour=false\r\nContourColor=#00ff00\r\n"
                          "ContourTolerance=25\r\n");

struct Query
{
    int iExit;
    QString sOutput;
};

// reg.exe, as a user reads the registry back.
Query reg(const QStringList &lArguments)
{
    QProcess process;
    process.start(QStringLiteral("reg.exe"), lArguments);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput())};
}

// A value as reg query prints it: its type and its data, or empty when there is no such value.
QString value(const QString &sKey, const QString &sName)
{
    const Query query = reg({"query", sKey, "/v", sName});
    const QRegularExpression line(QStringLiteral("^\\s*") + QRegularExpression::escape(sName)
                                      + QStringLiteral("\\s+(REG_\\w+)\\s+(.*?)\\s*$"),
                                  QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = line.match(query.sOutput);
    return query.iExit == 0 && match.hasMatch() ? match.captured(1) + QLatin1Char(' ') + match.captured(2) : QString();
}

// A text of a file's version block, from the first language it lists.
QString versionText(const QString &sFile, const QString &sName)
{
    const std::wstring sPath = QDir::toNativeSeparators(sFile).toStdWString();
    DWORD iHandle = 0;
    const DWORD iSize = GetFileVersionInfoSizeW(sPath.c_str(), &iHandle);
    QByteArray block(int(iSize), '\0');
    if (iSize == 0 || !GetFileVersionInfoW(sPath.c_str(), 0, iSize, block.data()))
        return QStringLiteral("(no version block)");
    WORD *pTranslation = nullptr;
    UINT iLength = 0;
    if (!VerQueryValueW(block.constData(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&pTranslation), &iLength)
        || iLength < 4)
        return QStringLiteral("(no translation)");
    const QString sQuery = QStringLiteral("\\StringFileInfo\\%1%2\\%3")
                               .arg(pTranslation[0], 4, 16, QChar('0'))
                               .arg(pTranslation[1], 4, 16, QChar('0'))
                               .arg(sName);
    wchar_t *pValue = nullptr;
    if (!VerQueryValueW(block.constData(), sQuery.toStdWString().c_str(), reinterpret_cast<void **>(&pValue), &iLength))
        return QStringLiteral("(no %1)").arg(sName);
    return QString::fromWCharArray(pValue);
}

bool run(const QString &sProgram, const QStringList &lArguments)
{
    QProcess process;
    process.start(sProgram, lArguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The uninstaller that Apps & Features names.
QString uninstaller()
{
    const QString sUninstall = value(sUninstallKey, "UninstallString");
    if (!sUninstall.startsWith(QLatin1String("REG_SZ \"")) || !sUninstall.endsWith(QLatin1String("\\Uninstall.exe\"")))
        return QString();
    return sUninstall.mid(8, sUninstall.size() - 9);
}

// Runs the uninstaller silently: it runs from a copy of its own and returns at once, and the copy
// does the work.
bool uninstall()
{
    const QString sUninstaller = uninstaller();
    return !sUninstaller.isEmpty() && run(sUninstaller, {"/S"})
        && QTest::qWaitFor([&] { return !QFile::exists(sUninstaller); }, 60000)
        && QTest::qWaitFor([] { return reg({"query", sUninstallKey}).iExit == 1; }, 30000);
}

// Runs the installed screensaver until a key ends it.
bool runScreensaver()
{
    VexiloProcess vexilo(installed());
    if (!vexilo.isValid())
        return false;
    vexilo.start({"/s"});
    if (!vexilo.waitForScreensaver())
        return false;
    Win32Desktop::sendKey(VK_ESCAPE);
    return QTest::qWaitFor([&] { return !vexilo.isRunning(); }, 30000) && vexilo.process().exitCode() == 0;
}

// A control's text; GetWindowText gives none for a control of another process.
QString text(HWND hControl)
{
    wchar_t sText[256];
    const LRESULT iLength = SendMessageW(hControl, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(sText));
    return QString::fromWCharArray(sText, int(iLength));
}

// The visible control of a window with this text, null if there is none.
HWND control(HWND hWindow, const QString &sText)
{
    struct Search
    {
        QString sText;
        HWND hFound;
    } search{sText, nullptr};
    EnumChildWindows(
        hWindow,
        [](HWND hChild, LPARAM lSearch) -> BOOL {
            Search *pSearch = reinterpret_cast<Search *>(lSearch);
            if (IsWindowVisible(hChild) && text(hChild) == pSearch->sText) {
                pSearch->hFound = hChild;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

// The visible picture control of a window (a static control showing a bitmap), null if none.
HWND pictureControl(HWND hWindow)
{
    HWND hFound = nullptr;
    EnumChildWindows(
        hWindow,
        [](HWND hChild, LPARAM lFound) -> BOOL {
            wchar_t sClass[32];
            if (IsWindowVisible(hChild) && GetClassNameW(hChild, sClass, 32) && QString::fromWCharArray(sClass) == QLatin1String("Static")
                && (GetWindowLongW(hChild, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) {
                *reinterpret_cast<HWND *>(lFound) = hChild;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&hFound));
    return hFound;
}

// The share of pixels, in percent, in which two pictures of the same size differ by no more than a
// little in any channel; 0 for pictures of different sizes.
int samePixels(const QImage &first, const QImage &second)
{
    if (first.size() != second.size() || first.isNull())
        return 0;
    const QImage a = first.convertToFormat(QImage::Format_RGB32);
    const QImage b = second.convertToFormat(QImage::Format_RGB32);
    qint64 iSame = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) <= 8 && qAbs(qGreen(p) - qGreen(q)) <= 8 && qAbs(qBlue(p) - qBlue(q)) <= 8)
                ++iSame;
        }
    }
    return int(100 * iSame / (qint64(a.width()) * a.height()));
}

// Where the frame draws a window's close box: at the right end of its title bar, inside the
// border, the width of a caption button.
QPoint closeBox(HWND hWindow)
{
    WINDOWINFO info = {};
    info.cbSize = sizeof(info);
    if (!GetWindowInfo(hWindow, &info))
        return QPoint();
    return QPoint(int(info.rcWindow.right - info.cxWindowBorders) - GetSystemMetrics(SM_CXSIZE) / 2 - 1,
                  int(info.rcWindow.top + info.cyWindowBorders) + GetSystemMetrics(SM_CYCAPTION) / 2);
}

} // namespace

class tst_WinInstaller : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void installsAndUninstalls_data();
    void installsAndUninstalls();
    void administratorsDefaults();
    void closeBox();
    void finishPage();
    void versionBlock_data();
    void versionBlock();
};

// Whatever an earlier run left goes, so that each case starts on a Windows without Vexilo.
void tst_WinInstaller::init()
{
    cleanup();
    QCOMPARE(vexiloFiles(), QStringList());
    QVERIFY(!QFile::exists(userSettings()));
    QCOMPARE(reg({"query", sUninstallKey}).iExit, 1);
}

void tst_WinInstaller::cleanup()
{
    for (const QString &sName : vexiloFiles())
        QFile::remove(systemFolder() + QLatin1Char('\\') + sName);
    QDir(QFileInfo(userSettings()).path()).removeRecursively();
    reg({"delete", sUninstallKey, "/f"});
    reg({"delete", sDesktopKey, "/v", "SCRNSAVE.EXE", "/f"});
}

void tst_WinInstaller::installsAndUninstalls_data()
{
    QTest::addColumn<QString>("sChosenLater");

    QTest::newRow("Vexilo still chosen") << QString();
    QTest::newRow("another screensaver chosen since") << QString(systemFolder() + QStringLiteral("\\Other.scr"));
}

void tst_WinInstaller::installsAndUninstalls()
{
    QFETCH(QString, sChosenLater);

    QVERIFY(run(QStringLiteral(VEXILO_INSTALLER), {"/S"}));

    // The one file, as built, in the system folder.
    QFile built(QStringLiteral(VEXILO_EXECUTABLE));
    QFile copy(installed());
    QVERIFY(built.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    QVERIFY(built.readAll() == copy.readAll());
    copy.close();

    // Apps & Features.
    QCOMPARE(value(sUninstallKey, "DisplayName"), QStringLiteral("REG_SZ Vexilo"));
    QCOMPARE(value(sUninstallKey, "DisplayVersion"), QStringLiteral("REG_SZ " VEXILO_VERSION));
    QCOMPARE(value(sUninstallKey, "Publisher"), QStringLiteral("REG_SZ The Vexilo developers"));
    QCOMPARE(value(sUninstallKey, "DisplayIcon").toLower(), QString("REG_SZ " + installed() + ",0").toLower());
    const QString sUninstaller = uninstaller();
    QVERIFY2(QFile::exists(sUninstaller), qPrintable(value(sUninstallKey, "UninstallString")));
    const QString sLicence = QFileInfo(sUninstaller).absolutePath() + QStringLiteral("/LICENSE.LGPL3.txt");
    QVERIFY(QFile(sLicence).size() > 5000);
    // In KiB, as reg prints a DWORD: the screensaver and the uninstaller's folder.
    const QString sSize = value(sUninstallKey, "EstimatedSize");
    QVERIFY2(sSize.startsWith(QLatin1String("REG_DWORD 0x")), qPrintable(sSize));
    const qint64 iSize = sSize.mid(12).toLongLong(nullptr, 16);
    QVERIFY2(iSize > built.size() / 1024 && iSize < built.size() / 1024 + 1024, qPrintable(sSize));

    // The current user's screensaver.
    QCOMPARE(value(sDesktopKey, "SCRNSAVE.EXE").toLower(), QString("REG_SZ " + installed()).toLower());

    // The installed program runs as screensaver and ends on a key. Wine lets every program write
    // into the system folder, but the settings go to the user's own file all the same.
    QVERIFY(runScreensaver());
    QCOMPARE(vexiloFiles(), QStringList{"Vexilo.scr"});
    QCOMPARE(contents(userSettings()), firstRun);

    if (!sChosenLater.isEmpty())
        QCOMPARE(reg({"add", sDesktopKey, "/v", "SCRNSAVE.EXE", "/d", sChosenLater, "/f"}).iExit, 0);

    QVERIFY(uninstall());
    QCOMPARE(vexiloFiles(), QStringList());
    QVERIFY(!QFileInfo::exists(QFileInfo(sUninstaller).absolutePath()));
    QCOMPARE(value(sDesktopKey, "SCRNSAVE.EXE").toLower(),
             sChosenLater.isEmpty() ? QString() : QString("REG_SZ " + sChosenLater).toLower());
    // The settings are the user's.
    QCOMPARE(contents(userSettings()), firstRun);
}

// An administrator's Vexilo.ini beside the installed program gives every user the defaults: the
// first run starts from it, and keeps what it read in the user's own file. The uninstaller takes
// that file away, and a lock file a save may have left beside it.
void tst_WinInstaller::administratorsDefaults()
{
    QVERIFY(run(QStringLiteral(VEXILO_INSTALLER), {"/S"}));
    const QByteArray administrators("[General]\r\nContourTolerance=41\r\nContourColor=#0000ff\r\n");
    QVERIFY(store(systemSettings(), administrators));

    QVERIFY(runScreensaver());
    QCOMPARE(contents(userSettings()), QByteArray("[General]\r\nFilename=\r\nUseCamera=false\r\nContour=false\r\n"
                                                  "ContourColor=#0000ff\r\nContourTolerance=41\r\n"));
    QCOMPARE(contents(systemSettings()), administrators);
    QCOMPARE(vexiloFiles(), (QStringList{"Vexilo.ini", "Vexilo.scr"}));

    QVERIFY(store(systemSettings() + QStringLiteral(".lock"), QByteArray()));
    QVERIFY(uninstall());
    QCOMPARE(vexiloFiles(), QStringList());
    QVERIFY(QFile::exists(userSettings()));
}

// The installed settings dialog, closed by a click on its title bar's close box, ends with exit
// code 0 and saves to the user's own file.
void tst_WinInstaller::closeBox()
{
    QVERIFY(run(QStringLiteral(VEXILO_INSTALLER), {"/S"}));
    VexiloProcess vexilo(installed());
    QVERIFY(vexilo.isValid());
    vexilo.start({"/c"});
    QTRY_COMPARE_WITH_TIMEOUT(vexilo.windows().size(), 1, 60000);
    const HWND hDialog = vexilo.windows().first();
    // Once the dialog is drawn, with its flag.
    QTRY_VERIFY_WITH_TIMEOUT(PixelCounts::lit(Win32Desktop::grabScreen(Win32Desktop::windowRect(hDialog))) > 10000, 60000);

    const QPoint box = ::closeBox(hDialog);
    const LRESULT iHit = SendMessageW(hDialog, WM_NCHITTEST, 0, MAKELPARAM(box.x(), box.y()));
    QVERIFY2(iHit == HTCLOSE, qPrintable(QStringLiteral("hit test %1 at %2, %3").arg(iHit).arg(box.x()).arg(box.y())));
    Win32Desktop::movePointer(box.x(), box.y());
    Win32Desktop::sendButton(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    QTRY_VERIFY_WITH_TIMEOUT(!vexilo.isRunning(), 30000);
    QCOMPARE(vexilo.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(vexilo.process().exitCode(), 0);

    QCOMPARE(vexiloFiles(), QStringList{"Vexilo.scr"});
    QCOMPARE(contents(userSettings()), firstRun);
    QVERIFY(uninstall());
}

// The installer run as a user runs it, through to its last page, whose ticked "Open the Screen
// Saver Settings" starts control.exe with the screensaver page, by way of Explorer. Each page's
// title is "Vexilo Setup", and the last page shows Vexilo's picture.
void tst_WinInstaller::finishPage()
{
    const QString sControl = systemFolder() + QStringLiteral("\\control.exe");
    const QString sRecord = sControl + QStringLiteral(".txt");
    QFile::remove(sControl + QStringLiteral(".away"));
    QVERIFY(QFile::rename(sControl, sControl + QStringLiteral(".away")));
    // Wine runs its own programs of the system folder in place of the files there, unless told
    // otherwise.
    const QString sOverrides = QStringLiteral("HKCU\\Software\\Wine\\DllOverrides");
    const auto restore = qScopeGuard([&] {
        reg({"delete", sOverrides, "/v", "control.exe", "/f"});
        QFile::remove(sRecord);
        QFile::remove(sControl);
        QFile::rename(sControl + QStringLiteral(".away"), sControl);
    });
    QVERIFY(QFile::copy(QStringLiteral(VEXILO_CONTROL_STANDIN), sControl));
    QCOMPARE(reg({"add", sOverrides, "/v", "control.exe", "/d", "native", "/f"}).iExit, 0);

    QProcess setup;
    setup.start(QStringLiteral(VEXILO_INSTALLER), QStringList());
    QVERIFY(setup.waitForStarted(30000));
    // Each page's default button, "Next", "Install", "Next", until the last page shows.
    HWND hCheck = nullptr;
    HWND hSetup = nullptr;
    for (int iPage = 0; iPage < 6 && !hCheck; ++iPage) {
        QTRY_VERIFY_WITH_TIMEOUT((hSetup = processWindows(DWORD(setup.processId())).value(0)), 60000);
        HWND hPage = nullptr;
        const auto ready = [&] {
            hPage = FindWindowExW(hSetup, nullptr, L"#32770", nullptr);
            hCheck = control(hSetup, QStringLiteral("Open the Screen Saver Settings"));
            return hPage && (hCheck || IsWindowEnabled(GetDlgItem(hSetup, IDOK)));
        };
        QTRY_VERIFY_WITH_TIMEOUT(ready(), 60000);
        // Every page's title is the plain caption, with nothing after it.
        QTRY_COMPARE_WITH_TIMEOUT(text(hSetup), QStringLiteral("Vexilo Setup"), 10000);
        if (hCheck || text(GetDlgItem(hSetup, IDOK)) == QLatin1String("&Finish"))
            break;
        PostMessageW(GetDlgItem(hSetup, IDOK), BM_CLICK, 0, 0);
        QTRY_VERIFY_WITH_TIMEOUT(FindWindowExW(hSetup, nullptr, L"#32770", nullptr) != hPage, 60000);
    }
    QVERIFY2(hCheck, "no last page with \"Open the Screen Saver Settings\"");
    QCOMPARE(SendMessageW(hCheck, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
    // Vexilo's picture on the left, as installer/wizard.bmp draws it, not NSIS's own.
    const QImage wizard(QStringLiteral(VEXILO_SOURCE_DIR "/installer/wizard.bmp"));
    QVERIFY(!wizard.isNull());
    const HWND hPicture = pictureControl(hSetup);
    QVERIFY2(hPicture, "no picture on the last page");
    RECT rPicture;
    QVERIFY(GetWindowRect(hPicture, &rPicture));
    const QRect rShown(QPoint(rPicture.left, rPicture.top), QPoint(rPicture.right - 1, rPicture.bottom - 1));
    QImage shown;
    if (!QTest::qWaitFor([&] { return samePixels(shown = Win32Desktop::grabScreen(rShown), wizard) >= 95; }, 10000)) {
        shown.save(QDir::temp().filePath(QStringLiteral("finish-picture.png")));
        QFAIL(qPrintable(QStringLiteral("the last page's picture (%1 x %2, saved as finish-picture.png in the temporary folder) is not installer/wizard.bmp (%3 x %4): %5% alike")
                             .arg(shown.width()).arg(shown.height()).arg(wizard.width()).arg(wizard.height()).arg(samePixels(shown, wizard))));
    }
    QCOMPARE(text(GetDlgItem(hSetup, IDOK)), QStringLiteral("&Finish"));
    PostMessageW(GetDlgItem(hSetup, IDOK), BM_CLICK, 0, 0);
    QVERIFY(setup.waitForFinished(60000));
    QCOMPARE(setup.exitCode(), 0);

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(sRecord), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(contents(sRecord).endsWith("\r\n"), 10000);
    const QStringList lRecord = QString::fromUtf8(contents(sRecord)).split(QStringLiteral("\r\n"));
    QCOMPARE(lRecord.value(0).toLower(), sControl.toLower());
    QVERIFY2(lRecord.value(1).endsWith(QLatin1String(" desk.cpl,,@screensaver")), qPrintable(lRecord.value(1)));

    // The shortcut that Explorer opened goes with the uninstaller's folder.
    const QString sFolder = QFileInfo(uninstaller()).absolutePath();
    QVERIFY(uninstall());
    QVERIFY(!QFileInfo::exists(sFolder));
}

void tst_WinInstaller::versionBlock_data()
{
    QTest::addColumn<QString>("sName");
    QTest::addColumn<QString>("sValue");

    QTest::newRow("ProductName") << "ProductName" << "Vexilo";
    QTest::newRow("ProductVersion") << "ProductVersion" << VEXILO_VERSION ".0";
    QTest::newRow("FileVersion") << "FileVersion" << VEXILO_VERSION ".0";
    QTest::newRow("OriginalFilename") << "OriginalFilename" << QFileInfo(QStringLiteral(VEXILO_INSTALLER)).fileName();
    QTest::newRow("LegalCopyright") << "LegalCopyright" << "Copyright (c) 2026 The Vexilo developers";
}

void tst_WinInstaller::versionBlock()
{
    QFETCH(QString, sName);
    QFETCH(QString, sValue);
    QCOMPARE(QFileInfo(QStringLiteral(VEXILO_INSTALLER)).fileName(), QStringLiteral("VexiloSetup-" VEXILO_VERSION ".exe"));
    QCOMPARE(versionText(QStringLiteral(VEXILO_INSTALLER), sName), sValue);
}

QTEST_MAIN(tst_WinInstaller)
#include "tst_wininstaller.moc"
