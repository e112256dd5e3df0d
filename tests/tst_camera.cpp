#include "childoutput.h"
#include "flagtestview.h"
#include "pixelcounts.h"
#include "qtflag.h"
#include "qtrunnablecontour.h"
#include "qtsettings.h"

#include <QApplication>
#include <QCamera>
#include <QCameraImageCapture>
#include <QCameraInfo>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QMap>
#include <QOpenGLTexture>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

const char *const sTestDevice = "vexilo-test-camera";

// A view whose camera objects the test can watch too.
class View : public FlagTestView
{
public:
    using FlagTestView::FlagTestView;

    QCamera *camera() const { return pCamera.data(); }
    QCameraImageCapture *imageCapture() const { return pImageCapture.data(); }
};

const int iSeen = 200;

// Waits, in real time, until a frame passes the check; *pLast keeps the last frame's hues.
template <typename Frame, typename Check>
bool waitForFrame(Frame frame, Check check, PixelCounts::Hues *pLast)
{
    return QTest::qWaitFor([&] { return check(*pLast = frame()); }, 20000);
}

bool showsStill(const PixelCounts::Hues &hues)
{
    return hues.iRed > iSeen && hues.iBlue > iSeen && hues.iYellow == 0;
}

bool showsFileImage(const PixelCounts::Hues &hues)
{
    return hues.iYellow > iSeen && hues.iRed == 0 && hues.iBlue == 0;
}

// Files below a folder (or only in it), with their size and time, to see what was written.
QMap<QString, QString> listFiles(const QString &sDir, bool bRecursive)
{
    QMap<QString, QString> files;
    QDirIterator it(sDir, QDir::Files | QDir::Hidden,
                    bRecursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        it.next();
        files.insert(it.filePath(), QStringLiteral("%1 %2").arg(it.fileInfo().size())
                     .arg(it.fileInfo().lastModified().toMSecsSinceEpoch()));
    }
    return files;
}

void setPaused(bool bPaused)
{
    qputenv("VEXILO_TESTCAMERA_PAUSED", bPaused ? "1" : "0");
}

// A change of the view's contour settings, and how a frame shows that it took effect.
using Change = std::function<void(View &)>;
using Shows = std::function<bool(const PixelCounts::Hues &)>;

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Shows)

class tst_Camera : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noCamera();
    void stillsReplaceFileImage();
    void contourOnStills();
    void settingsTakeEffectWithNextStill_data();
    void settingsTakeEffectWithNextStill();
    void cameraOffBringsFileImageBack();
    void stillAfterCameraOffDropped();
    void noImageFileWritten();
    void settingsDialog();

private:
    // Shows a view on the yellow file image and waits until it is drawn.
    bool showView(View &view);
    // Shows a view with the camera on and waits until a still is on the flag.
    bool showStill(View &view, PixelCounts::Hues *pHues);

    QTemporaryDir tTemp;
    QString sYellow;
    QString sIniFile;
};

void tst_Camera::initTestCase()
{
    QVERIFY(tTemp.isValid());
    // Any file a camera stack would write on its own lands in here.
    QDir(tTemp.path()).mkpath(QStringLiteral("home"));
    QDir(tTemp.path()).mkpath(QStringLiteral("tmp"));
    qputenv("HOME", tTemp.filePath(QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", tTemp.filePath(QStringLiteral("home/.config")).toLocal8Bit());
    qputenv("TMPDIR", tTemp.filePath(QStringLiteral("tmp")).toLocal8Bit());
    QVERIFY(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).startsWith(tTemp.path()));

    sYellow = tTemp.filePath(QStringLiteral("yellow.png"));
    QImage yellow(64, 64, QImage::Format_RGB32);
    yellow.fill(qRgb(255, 255, 0));
    QVERIFY(yellow.save(sYellow));
    sIniFile = QCoreApplication::applicationDirPath() + QStringLiteral("/Vexilo.ini");

    qputenv("VEXILO_TESTCAMERA_SIZE", "64x48");
    if (qEnvironmentVariableIsSet("VEXILO_TEST_NO_CAMERA"))
        return;
    // Camera backends are looked up once per process: the path must be known before the
    // first camera object.
    QCoreApplication::addLibraryPath(QStringLiteral(VEXILO_TEST_PLUGINS));
    QCOMPARE(QCameraInfo::defaultCamera().deviceName(), QString::fromLatin1(sTestDevice));
}

void tst_Camera::init()
{
    QFile::remove(sIniFile);
    setPaused(false);
}

void tst_Camera::cleanup()
{
    QFile::remove(sIniFile);
    setPaused(false);
    qunsetenv("VEXILO_TESTCAMERA_LATE");
}

bool tst_Camera::showView(View &view)
{
    view.loadTexture(sYellow);
    view.show();
    return QTest::qWaitForWindowExposed(&view) && view.filename() == sYellow;
}

bool tst_Camera::showStill(View &view, PixelCounts::Hues *pHues)
{
    view.setUseCamera(true);
    auto viewFrame = [&view] { return PixelCounts::Hues(view.frame()); };
    return showView(view) && waitForFrame(viewFrame, showsStill, pHues);
}

// Without any camera, camera mode keeps the file image and shows no message, the view
// goes on drawing, and every paint still asks for a still.
void tst_Camera::noCamera()
{
    if (!qEnvironmentVariableIsSet("VEXILO_TEST_NO_CAMERA")) {
        // This process has the test camera for good; a process without it runs this case.
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VEXILO_TEST_NO_CAMERA"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("noCamera") });
        QVERIFY(child.waitForFinished(240000));
        const QByteArray sOutput = passOnOutput(child);
        if (sOutput.contains("SKIP   : tst_Camera::noCamera()"))
            QSKIP("This machine has a camera.");
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, sOutput.constData());
        QVERIFY2(sOutput.contains("PASS   : tst_Camera::noCamera()"), sOutput.constData());
        return;
    }
    if (!QCameraInfo::availableCameras().isEmpty())
        QSKIP("This machine has a camera.");

    View view;
    QSignalSpy refused(view.imageCapture(), QOverload<int, QCameraImageCapture::Error, const QString &>::of(
                                                &QCameraImageCapture::error));
    QSignalSpy stills(view.imageCapture(), &QCameraImageCapture::imageCaptured);
    view.setUseCamera(true);
    QVERIFY(showView(view));
    QVERIFY(!view.isCameraAvailable());
    QCOMPARE(view.camera()->status(), QCamera::UnavailableStatus);

    const int iPaints = view.paints();
    QTRY_VERIFY(view.paints() > iPaints + 10);
    QCOMPARE(refused.count(), view.paints());
    QCOMPARE(stills.count(), 0);
    const PixelCounts::Hues hues(view.frame());
    QVERIFY2(showsFileImage(hues), qPrintable(hues.toString()));
    for (QWidget *pWidget : QApplication::topLevelWidgets())
        QVERIFY2(pWidget == &view || !pWidget->isVisible(), pWidget->metaObject()->className());
}

void tst_Camera::stillsReplaceFileImage()
{
    setPaused(true);
    View view;
    QSignalSpy stills(view.imageCapture(), &QCameraImageCapture::imageCaptured);
    QSignalSpy refused(view.imageCapture(), QOverload<int, QCameraImageCapture::Error, const QString &>::of(
                                                &QCameraImageCapture::error));
    view.setUseCamera(true);
    QVERIFY(showView(view));
    QVERIFY(view.isCameraAvailable());

    // Before the first still the file image stays.
    PixelCounts::Hues hues(view.frame());
    QVERIFY2(showsFileImage(hues), qPrintable(hues.toString()));
    QCOMPARE(stills.count(), 0);

    setPaused(false);
    QTRY_VERIFY_WITH_TIMEOUT(stills.count() >= 3, 30000);
    auto viewFrame = [&view] { return PixelCounts::Hues(view.frame()); };
    QVERIFY2(waitForFrame(viewFrame, showsStill, &hues), qPrintable(hues.toString()));

    // The texture is the last still as it came.
    const QImage still = stills.last().at(1).value<QImage>();
    QCOMPARE(still.size(), QSize(64, 48));
    QCOMPARE(view.textureImage(), still.convertToFormat(QImage::Format_RGBA8888));

    // Each paint asked for one still: taken, refused, or the one still on its way.
    const int iAsked = stills.count() + refused.count();
    QVERIFY2(view.paints() - iAsked == 0 || view.paints() - iAsked == 1,
             qPrintable(QStringLiteral("%1 paints, %2 requests").arg(view.paints()).arg(iAsked)));
}

void tst_Camera::contourOnStills()
{
    View view;
    QSignalSpy stills(view.imageCapture(), &QCameraImageCapture::imageCaptured);
    view.setContour(true);
    view.setUseCamera(true);
    QVERIFY(showView(view));

    QTRY_VERIFY_WITH_TIMEOUT(stills.count() >= 3, 30000);
    PixelCounts::Hues hues;
    auto viewFrame = [&view] { return PixelCounts::Hues(view.frame()); };
    auto showsContour = [](const PixelCounts::Hues &hues) { return hues.iGreen > iSeen && hues.iRed > iSeen && hues.iBlue > iSeen; };
    QVERIFY2(waitForFrame(viewFrame, showsContour, &hues), qPrintable(hues.toString()));

    // The texture is the recoloured still.
    const QImage still = stills.last().at(1).value<QImage>();
    QImage expected = still;
    QtRunnableContour::runLiteral(still, &expected, Qt::green, 25, 0, still.height());
    QVERIFY(expected != still);
    QCOMPARE(view.textureImage(), expected.convertToFormat(QImage::Format_RGBA8888));
}

void tst_Camera::settingsTakeEffectWithNextStill_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<Shows>("changed");

    // Without the contour, or with a tolerance that no edge passes, the still shows as it is.
    const Shows showsPlainStill = [](const PixelCounts::Hues &hues) {
        return hues.iGreen == 0 && hues.iRed > iSeen && hues.iBlue > iSeen;
    };
    QTest::newRow("colour") << Change([](View &view) { view.setContourColor(Qt::white); })
                            << Shows([](const PixelCounts::Hues &hues) { return hues.iWhite > iSeen && hues.iGreen == 0; });
    QTest::newRow("tolerance 0") << Change([](View &view) { view.setContourTolerance(0); })
                                 << Shows([](const PixelCounts::Hues &hues) { return hues.iGreen > 5 * (hues.iRed + hues.iBlue); });
    QTest::newRow("tolerance 256") << Change([](View &view) { view.setContourTolerance(256); }) << showsPlainStill;
    QTest::newRow("contour off") << Change([](View &view) { view.setContour(false); }) << showsPlainStill;
}

// A change of the contour setting, colour or tolerance waits for the next still; the
// still on the flag is not processed again.
void tst_Camera::settingsTakeEffectWithNextStill()
{
    QFETCH(Change, change);
    QFETCH(Shows, changed);
    View view;
    QSignalSpy stills(view.imageCapture(), &QCameraImageCapture::imageCaptured);
    view.setContour(true);
    view.setUseCamera(true);
    QVERIFY(showView(view));
    PixelCounts::Hues hues;
    auto viewFrame = [&view] { return PixelCounts::Hues(view.frame()); };
    auto showsGreen = [](const PixelCounts::Hues &hues) { return hues.iGreen > iSeen; };
    QVERIFY2(waitForFrame(viewFrame, showsGreen, &hues), qPrintable(hues.toString()));

    // Hold the stills; the one on its way, if any, arrives with the next events.
    setPaused(true);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const int iStills = stills.count();

    change(view);
    for (int i = 0; i < 5; ++i) {
        hues = PixelCounts::Hues(view.frame());
        QVERIFY2(hues.iGreen > iSeen && !changed(hues), qPrintable(hues.toString()));
    }
    QCOMPARE(stills.count(), iStills);

    setPaused(false);
    QTRY_VERIFY_WITH_TIMEOUT(stills.count() > iStills, 30000);
    QVERIFY2(waitForFrame(viewFrame, changed, &hues), qPrintable(hues.toString()));
}

void tst_Camera::cameraOffBringsFileImageBack()
{
    View view;
    QSignalSpy stills(view.imageCapture(), &QCameraImageCapture::imageCaptured);
    PixelCounts::Hues hues;
    QVERIFY2(showStill(view, &hues), qPrintable(hues.toString()));

    view.setUseCamera(false);
    QCOMPARE(view.camera()->state(), QCamera::LoadedState);
    hues = PixelCounts::Hues(view.frame());
    QVERIFY2(showsFileImage(hues), qPrintable(hues.toString()));

    // No more requests, so no more stills.
    QCoreApplication::processEvents();
    const int iStills = stills.count();
    for (int i = 0; i < 5; ++i)
        QVERIFY(!view.frame().isNull());
    QCOMPARE(stills.count(), iStills);
    hues = PixelCounts::Hues(view.frame());
    QVERIFY2(showsFileImage(hues), qPrintable(hues.toString()));
}

// A still already on its way when the camera is switched off arrives after the file image is
// back; the file image stays.
void tst_Camera::stillAfterCameraOffDropped()
{
    qputenv("VEXILO_TESTCAMERA_LATE", "1");
    View view;
    QSignalSpy stills(view.imageCapture(), &QCameraImageCapture::imageCaptured);
    PixelCounts::Hues hues;
    QVERIFY2(showStill(view, &hues), qPrintable(hues.toString()));

    // A frame drawn here asks for a still; the camera goes off before the still comes.
    QTRY_VERIFY(view.imageCapture()->isReadyForCapture());
    QVERIFY(!view.grabFramebuffer().isNull());
    QVERIFY(!view.imageCapture()->isReadyForCapture());
    const int iStills = stills.count();
    view.setUseCamera(false);
    QTRY_COMPARE(stills.count(), iStills + 1);
    hues = PixelCounts::Hues(view.frame());
    QVERIFY2(showsFileImage(hues), qPrintable(hues.toString()));
}

// However many stills come, with the contour setting off or on, none is written to a file.
void tst_Camera::noImageFileWritten()
{
    const QStringList recursive = { tTemp.path() };
    const QStringList flat = { QCoreApplication::applicationDirPath(), QDir::currentPath() };
    auto snapshot = [&] {
        QMap<QString, QString> files;
        for (const QString &sDir : recursive)
            files.insert(listFiles(sDir, true));
        for (const QString &sDir : flat)
            files.insert(listFiles(sDir, false));
        return files;
    };
    const QMap<QString, QString> before = snapshot();

    {
        View view;
        QSignalSpy stills(view.imageCapture(), &QCameraImageCapture::imageCaptured);
        view.setUseCamera(true);
        QVERIFY(showView(view));
        QTRY_VERIFY_WITH_TIMEOUT(stills.count() >= 10, 30000);
        view.setContour(true);
        QTRY_VERIFY_WITH_TIMEOUT(stills.count() >= 20, 30000);
    }

    const QMap<QString, QString> after = snapshot();
    QStringList written;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value() && QImageReader(it.key()).canRead())
            written << it.key();
    QVERIFY2(written.isEmpty(), qPrintable(written.join(QLatin1String(", "))));
}

// The settings dialog shows its camera controls for the test camera, and its preview
// runs the camera path once they are clicked.
void tst_Camera::settingsDialog()
{
    QtSettings dialog;
    QtFlag *pFlag = dialog.findChild<QtFlag *>();
    QVERIFY(pFlag);
    pFlag->loadTexture(sYellow);
    QCheckBox *pUseCamera = nullptr;
    QCheckBox *pContour = nullptr;
    for (QCheckBox *pBox : dialog.findChildren<QCheckBox *>()) {
        if (pBox->text() == QLatin1String("Use default camera"))
            pUseCamera = pBox;
        else if (pBox->text() == QLatin1String("Contour camera image"))
            pContour = pBox;
    }
    QVERIFY(pUseCamera && pContour);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(pUseCamera->isVisible());
    QVERIFY(pContour->isVisible());
    QVERIFY(!pFlag->useCamera());

    auto frame = [pFlag] {
        pFlag->repaint();
        return PixelCounts::Hues(pFlag->grabFramebuffer());
    };
    PixelCounts::Hues hues = frame();
    QVERIFY2(showsFileImage(hues), qPrintable(hues.toString()));

    pUseCamera->click();
    QVERIFY(pFlag->useCamera());
    QVERIFY2(waitForFrame(frame, showsStill, &hues), qPrintable(hues.toString()));
    pContour->click();
    QVERIFY(pFlag->contour());
    QVERIFY2(waitForFrame(frame, [](const PixelCounts::Hues &hues) { return hues.iGreen > iSeen; }, &hues),
             qPrintable(hues.toString()));
    pUseCamera->click();
    QVERIFY2(waitForFrame(frame, showsFileImage, &hues), qPrintable(hues.toString()));
}

QTEST_MAIN(tst_Camera)
#include "tst_camera.moc"
