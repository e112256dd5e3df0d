// A Vexilo.scr in the Windows folder or any folder below it serves every user: it keeps its
// settings in the user's own file even where it could write beside itself, as every program may
// under Wine, also when Windows starts it by its 8.3 short path or in other letter case. A folder
// beside the Windows folder whose name merely begins with the same letters is a folder like any
// other. Each run is the screensaver, ended with a key.
#include "filebytes.h"
#include "vexiloprocess.h"
#include "win32desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedPointer>
#include <QtTest>

namespace {

QString windowsFolder()
{
    wchar_t sFolder[MAX_PATH];
    const UINT iLength = GetSystemWindowsDirectoryW(sFolder, MAX_PATH);
    return QString::fromWCharArray(sFolder, int(iLength));
}

QString shortPath(const QString &sPath)
{
    const std::wstring sNative = QDir::toNativeSeparators(sPath).toStdWString();
    wchar_t sShort[MAX_PATH];
    const DWORD iLength = GetShortPathNameW(sNative.c_str(), sShort, MAX_PATH);
    return iLength > 0 && iLength < MAX_PATH ? QString::fromWCharArray(sShort, int(iLength)) : QString();
}

const QByteArray firstRun("[General]\r\nFilename=\r\nUseCamera=false\r\nContour=false\r\nContourColor=#00ff00\r\n"
                          "ContourTolerance=25\r\n");

} // namespace

class tst_WinSystemFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void settingsFile_data();
    void settingsFile();

private:
    QString userFile() const;
    QString sFolder;
};

QString tst_WinSystemFolder::userFile() const
{
    return QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA")) + QStringLiteral("/Vexilo/Vexilo.ini");
}

void tst_WinSystemFolder::init()
{
    QVERIFY(!qEnvironmentVariableIsEmpty("LOCALAPPDATA"));
    QDir(QFileInfo(userFile()).path()).removeRecursively();
}

void tst_WinSystemFolder::cleanup()
{
    if (!sFolder.isEmpty())
        QDir(sFolder).removeRecursively();
    sFolder.clear();
    QDir(QFileInfo(userFile()).path()).removeRecursively();
}

void tst_WinSystemFolder::settingsFile_data()
{
    QTest::addColumn<QString>("sPlace");
    QTest::addColumn<QString>("sStartedBy");
    QTest::addColumn<bool>("bUserFile");

    QTest::newRow("below the Windows folder, started by its short path") << "below" << "short path" << true;
    QTest::newRow("below the Windows folder, started in upper case") << "below" << "upper case" << true;
    QTest::newRow("beside the Windows folder, named as it and more") << "beside" << "long path" << false;
}

void tst_WinSystemFolder::settingsFile()
{
    QFETCH(QString, sPlace);
    QFETCH(QString, sStartedBy);
    QFETCH(bool, bUserFile);

    // A folder name too long for 8.3, so that its short path differs from its long one.
    const QString sName = QStringLiteral("Vexilo settings location test");
    sFolder = QDir::fromNativeSeparators(windowsFolder())
        + (sPlace == QLatin1String("below") ? QStringLiteral("/") + sName : QStringLiteral(" ") + sName);
    QDir(sFolder).removeRecursively();
    QVERIFY(QDir().mkpath(sFolder));
    QVERIFY(copyProgramFolder(sFolder));

    QString sProgram = QDir::toNativeSeparators(sFolder + QStringLiteral("/Vexilo.scr"));
    if (sStartedBy == QLatin1String("short path")) {
        sProgram = shortPath(sProgram);
        QVERIFY2(!sProgram.isEmpty() && !sProgram.contains(sName), qPrintable(sProgram));
    } else if (sStartedBy == QLatin1String("upper case")) {
        sProgram = sProgram.toUpper();
    }
    {
        VexiloProcess vexilo(sProgram);
        QVERIFY(vexilo.isValid());
        vexilo.start({"/s"});
        QVERIFY(vexilo.waitForScreensaver());
        Win32Desktop::sendKey(VK_ESCAPE);
        QTRY_VERIFY_WITH_TIMEOUT(!vexilo.isRunning(), 30000);
        QCOMPARE(vexilo.process().exitCode(), 0);
    }

    const QString sBeside = sFolder + QStringLiteral("/Vexilo.ini");
    if (bUserFile) {
        QCOMPARE(contents(userFile()), firstRun);
        QVERIFY(!QFileInfo::exists(sBeside));
        // Not even a probe of whether the folder may be written.
        QCOMPARE(QDir(sFolder).entryList({QStringLiteral("Vexilo.ini*")}, QDir::Files | QDir::Hidden), QStringList());
    } else {
        QCOMPARE(contents(sBeside), firstRun);
        QVERIFY(!QFileInfo::exists(userFile()));
    }
}

QTEST_MAIN(tst_WinSystemFolder)
#include "tst_winsystemfolder.moc"
