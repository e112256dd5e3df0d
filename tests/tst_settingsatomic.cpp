// The settings file is only ever replaced whole: a saving process killed at any moment leaves
// the old file or the new one, and processes saving at once leave one of their files.
#include "filebytes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

namespace {

// Tolerances of different lengths, so that files written over one another in place would
// not line up.
const QVector<int> kTolerances = {0, 7, 31415, 271828182};

// A few MB of other settings make a save take long enough to be hit in the middle; long
// values rather than many keys, which would slow the reading more than the writing.
const int kOtherKeys = 2000;

QByteArray otherValue(int iKey)
{
    return "some, text; " + QByteArray::number(iKey * 7919).repeated(100);
}

QByteArray seedFile()
{
    QByteArray file = "[General]\nFilename=\nUseCamera=false\nContour=false\nContourColor=#00ff00\n"
                      "ContourTolerance=0\n\n[Other]\n";
    for (int i = 0; i < kOtherKeys; ++i)
        file += "Key" + QByteArray::number(i) + "=\"" + otherValue(i) + "\"\n";
    return file;
}

// One settings saver process: it has read the file and waits for the word to save it.
class Saver
{
public:
    bool start(const QString &sFile, int iTolerance)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QFileInfo(QStringLiteral(VEXILO_EXECUTABLE)).dir().filePath(QStringLiteral("settingssaver")),
                      {sFile, QString::number(iTolerance)});
        while (!process.canReadLine() && process.waitForReadyRead(30000)) {
        }
        return process.readLine() == "ready\n";
    }

    void save()
    {
        process.write("save\n");
        process.waitForBytesWritten(10000);
    }

    bool finishedNormally()
    {
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    QProcess process;

private:
    QTemporaryDir runtime;
};

// Stopped, or already at its end (an exit before the stop came).
bool halted(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const QByteArray state = line.mid(line.lastIndexOf(')') + 2, 1);
    return state == "T" || state == "Z";
}

} // namespace

class tst_SettingsAtomic : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void killedWhileSaving();
    void concurrentSaves();

private:
    QString iniFile() const { return dir.filePath(QStringLiteral("Vexilo.ini")); }
    // Whether the process has a file open in the folder other than the settings file and its
    // lock: the new file of a save, named or not yet linked.
    bool writesNewFile(pid_t pid) const
    {
        const QString sFds = QStringLiteral("/proc/%1/fd").arg(pid);
        for (const QString &sFd : QDir(sFds).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            const QString sTarget = QFile::symLinkTarget(sFds + QLatin1Char('/') + sFd);
            if (sTarget.startsWith(dir.path() + QLatin1Char('/')) && sTarget != iniFile() &&
                sTarget != iniFile() + QStringLiteral(".lock"))
                return true;
        }
        return false;
    }
    // What the folder holds besides the settings file.
    QStringList leftovers() const
    {
        QStringList lEntries =
            QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        lEntries.removeOne(QStringLiteral("Vexilo.ini"));
        return lEntries;
    }

    QTemporaryDir dir;
    // The whole file a save of each tolerance writes over any of the others.
    QMap<int, QByteArray> mWhole;
    qint64 iSaveNs = 0;
};

void tst_SettingsAtomic::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(store(iniFile(), seedFile()));
    // Twice round, so that the second round shows that saves over one another agree.
    for (int iRound = 0; iRound < 2; ++iRound) {
        for (int iTolerance : kTolerances) {
            Saver saver;
            QVERIFY(saver.start(iniFile(), iTolerance));
            QElapsedTimer tSave;
            tSave.start();
            saver.save();
            QVERIFY(saver.finishedNormally());
            iSaveNs = qMax(iSaveNs, tSave.nsecsElapsed());
            const QByteArray whole = contents(iniFile());
            QSettings settings(iniFile(), QSettings::IniFormat);
            QCOMPARE(settings.value(QStringLiteral("ContourTolerance")).toInt(), iTolerance);
            QCOMPARE(settings.childGroups(), QStringList{QStringLiteral("Other")});
            QCOMPARE(settings.value(QStringLiteral("Other/Key%1").arg(kOtherKeys - 1)).toString(),
                     QString::fromLatin1(otherValue(kOtherKeys - 1)));
            if (iRound == 0)
                mWhole.insert(iTolerance, whole);
            else
                QCOMPARE(whole, mWhole.value(iTolerance));
            QCOMPARE(leftovers(), QStringList());
        }
    }
    qDebug("a save takes up to %lld ms", iSaveNs / 1000000);
}

void tst_SettingsAtomic::init()
{
    for (const QString &sEntry : leftovers())
        QFile::remove(dir.filePath(sEntry));
}

// Each kill lands somewhere between the word to save and a little after the slowest save
// seen; whatever it interrupted, the file is one of the two whole files.
void tst_SettingsAtomic::killedWhileSaving()
{
    const quint32 iSeed = QRandomGenerator::global()->generate();
    QRandomGenerator random(iSeed);
    qDebug("random seed %u", iSeed);
    int iOld = kTolerances.first();
    QVERIFY(store(iniFile(), mWhole.value(iOld)));
    int iKeptOld = 0;
    int iLocked = 0;
    int iMidWrite = 0;
    const int iKills = 100;
    for (int i = 0; i < iKills; ++i) {
        const int iNew = kTolerances.at(1 + i % (kTolerances.size() - 1));
        Saver saver;
        QVERIFY(saver.start(iniFile(), iNew));
        const qint64 iDelayUs = qint64(random.bounded(1.2) * double(iSaveNs) / 1000.0);
        saver.save();
        QThread::usleep(quint64(iDelayUs));
        // Stopped first, so that what it was doing when killed can be seen.
        const pid_t pid = pid_t(saver.process.processId());
        ::kill(pid, SIGSTOP);
        QVERIFY(QTest::qWaitFor([&] { return halted(pid); }, 10000));
        const bool bHeldLock = QFileInfo::exists(iniFile() + QStringLiteral(".lock"));
        if (writesNewFile(pid))
            ++iMidWrite;
        ::kill(pid, SIGKILL);
        QVERIFY(saver.process.waitForFinished(30000));

        const QByteArray file = contents(iniFile());
        QVERIFY2(file == mWhole.value(iOld) || file == mWhole.value(iNew),
                 qPrintable(QStringLiteral("kill %1 after %2 us left %3 bytes: %4")
                                .arg(i)
                                .arg(iDelayUs)
                                .arg(file.size())
                                .arg(QString::fromLatin1(file.left(120)))));
        QSettings settings(iniFile(), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("ContourTolerance")).toInt(), file == mWhole.value(iOld) ? iOld : iNew);
        QCOMPARE(settings.status(), QSettings::NoError);

        if (bHeldLock)
            ++iLocked;
        if (file == mWhole.value(iOld))
            ++iKeptOld;
        else
            iOld = iNew;
        // The killed process may leave a lock too new or too empty to count as stale at once.
        for (const QString &sEntry : leftovers())
            QVERIFY(QFile::remove(dir.filePath(sEntry)));
    }
    qDebug("%d kills: %d left the old file, %d the new; %d came while the lock was held, %d while the new file "
           "was open",
           iKills, iKeptOld, iKills - iKeptOld, iLocked, iMidWrite);
    // Without kills in the middle of writing, this test would show nothing.
    QVERIFY2(iMidWrite > 0, "no kill came while the new file was being written");
}

// Several processes told to save at the same moment: the file ends as one of theirs, whole,
// and nothing of the saves is left beside it.
void tst_SettingsAtomic::concurrentSaves()
{
    QMap<int, int> mWins;
    const int iRounds = 20;
    for (int iRound = 0; iRound < iRounds; ++iRound) {
        QVERIFY(store(iniFile(), mWhole.value(kTolerances.first())));
        std::vector<std::unique_ptr<Saver>> vSavers;
        for (int i = 1; i < kTolerances.size(); ++i) {
            vSavers.emplace_back(new Saver);
            QVERIFY(vSavers.back()->start(iniFile(), kTolerances.at(1 + (i + iRound) % (kTolerances.size() - 1))));
        }
        for (auto &pSaver : vSavers)
            pSaver->process.write("save\n");
        for (auto &pSaver : vSavers)
            pSaver->process.waitForBytesWritten(10000);
        for (auto &pSaver : vSavers)
            QVERIFY(pSaver->finishedNormally());

        const QByteArray file = contents(iniFile());
        const int iWinner = mWhole.key(file, -1);
        QVERIFY2(iWinner > 0, qPrintable(QStringLiteral("round %1 left %2 bytes: %3")
                                             .arg(iRound)
                                             .arg(file.size())
                                             .arg(QString::fromLatin1(file.left(120)))));
        ++mWins[iWinner];
        QCOMPARE(leftovers(), QStringList());
    }
    for (auto it = mWins.cbegin(); it != mWins.cend(); ++it)
        qDebug("the save of tolerance %d was last %d times out of %d", it.key(), it.value(), iRounds);
}

QTEST_MAIN(tst_SettingsAtomic)
#include "tst_settingsatomic.moc"
