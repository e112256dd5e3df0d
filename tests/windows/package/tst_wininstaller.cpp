// VexiloSetup-<version>.exe run silently as an administrator runs it: Vexilo.scr in the system
// folder, the uninstaller in Apps & Features, Vexilo the current user's screensaver; the installed
// program runs; the uninstaller, silent as well, takes all of that away again, but for the
// settings file and a screensaver the user has chosen since. The installer's own version block,
// as Explorer's Details show it.
#include "vexiloprocess.h"
#include "win32desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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

} // namespace

class tst_WinInstaller : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void installsAndUninstalls_data();
    void installsAndUninstalls();
    void versionBlock_data();
    void versionBlock();
};

// Whatever an earlier run left goes, so that each case starts on a Windows without Vexilo.
void tst_WinInstaller::init()
{
    cleanup();
    QVERIFY(!QFile::exists(installed()));
    QCOMPARE(reg({"query", sUninstallKey}).iExit, 1);
}

void tst_WinInstaller::cleanup()
{
    QFile::remove(installed());
    QFile::remove(systemFolder() + QStringLiteral("\\Vexilo.ini"));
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
    QCOMPARE(value(sUninstallKey, "DisplayIcon").toLower(), QString("REG_SZ " + installed() + ",0").toLower());
    const QString sUninstall = value(sUninstallKey, "UninstallString");
    QVERIFY2(sUninstall.startsWith(QLatin1String("REG_SZ \"")) && sUninstall.endsWith(QLatin1String("\\Uninstall.exe\"")),
             qPrintable(sUninstall));
    const QString sUninstaller = sUninstall.mid(8, sUninstall.size() - 9);
    QVERIFY2(QFile::exists(sUninstaller), qPrintable(sUninstaller));
    const QString sLicence = QFileInfo(sUninstaller).absolutePath() + QStringLiteral("/LICENSE.LGPL3.txt");
    QVERIFY(QFile(sLicence).size() > 5000);
    // In KiB, as reg prints a DWORD: the screensaver and the uninstaller's folder.
    const QString sSize = value(sUninstallKey, "EstimatedSize");
    QVERIFY2(sSize.startsWith(QLatin1String("REG_DWORD 0x")), qPrintable(sSize));
    const qint64 iSize = sSize.mid(12).toLongLong(nullptr, 16);
    QVERIFY2(iSize > built.size() / 1024 && iSize < built.size() / 1024 + 1024, qPrintable(sSize));

    // The current user's screensaver.
    QCOMPARE(value(sDesktopKey, "SCRNSAVE.EXE").toLower(), QString("REG_SZ " + installed()).toLower());

    // The installed program runs as screensaver and ends on a key.
    {
        VexiloProcess vexilo(installed());
        QVERIFY(vexilo.isValid());
        vexilo.start({"/s"});
        QVERIFY(vexilo.waitForScreensaver());
        Win32Desktop::sendKey(VK_ESCAPE);
        QTRY_VERIFY_WITH_TIMEOUT(!vexilo.isRunning(), 30000);
        QCOMPARE(vexilo.process().exitCode(), 0);
    }
    // Wine lets every program write into the system folder: the settings file is written beside
    // the program there.
    const QString sSettings = systemFolder() + QStringLiteral("\\Vexilo.ini");
    QVERIFY(QFile::exists(sSettings));

    if (!sChosenLater.isEmpty())
        QCOMPARE(reg({"add", sDesktopKey, "/v", "SCRNSAVE.EXE", "/d", sChosenLater, "/f"}).iExit, 0);

    // The uninstaller runs from a copy of its own and returns at once; the copy does the work.
    QVERIFY(run(sUninstaller, {"/S"}));
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(sUninstaller), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(reg({"query", sUninstallKey}).iExit == 1, 30000);
    QVERIFY(!QFile::exists(installed()));
    QVERIFY(!QFileInfo::exists(QFileInfo(sUninstaller).absolutePath()));
    QCOMPARE(value(sDesktopKey, "SCRNSAVE.EXE").toLower(),
             sChosenLater.isEmpty() ? QString() : QString("REG_SZ " + sChosenLater).toLower());
    // The settings are the user's.
    QVERIFY(QFile::exists(sSettings));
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
