// The settings dialog on a machine without a camera: what it shows, how its image field
// reaches the live preview, and how every way of closing it ends the program and saves.
#include "buildinfo.h"
#include "uitesthelpers.h"

#include "filebytes.h"

#include <QAction>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class tst_SettingsDialog : public QObject
{
    Q_OBJECT

public slots:
    void openUrl(const QUrl &url) { lUrls << url; }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void window();
    void firstRun();
    void cameraControlsHidden();
    void storedTolerance_data();
    void storedTolerance();
    void storedUseCamera();
    void typingPath();
    void unloadablePath();
    void unreadablePictureWarned_data();
    void unreadablePictureWarned();
    void storedPathGoneWarnedAtOnce();
    void pickingFile();
    void pickingWarnedPathAgain_data();
    void pickingWarnedPathAgain();
    void cancellingFileDialog();
    void tuneLink();
    void closing_data();
    void closing();

private:
    QTemporaryDir directory;
    QString sGreen;
    QList<QUrl> lUrls;
};

void tst_SettingsDialog::initTestCase()
{
    QVERIFY(directory.isValid());
    sGreen = directory.filePath(QStringLiteral("green.png"));
    QImage green(64, 64, QImage::Format_RGB32);
    green.fill(qRgb(0, 255, 0));
    QVERIFY(green.save(sGreen));

    QFile::remove(iniFile());
    QtFlag probe;
    if (probe.isCameraAvailable())
        QSKIP("This machine has a camera; these tests are for one without.");
}

void tst_SettingsDialog::init()
{
    QFile::remove(iniFile());
    lUrls.clear();
}

void tst_SettingsDialog::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QFile::remove(iniFile());
}

void tst_SettingsDialog::window()
{
    QtSettings dialog;
    Controls controls(&dialog);
    QVERIFY(controls.complete());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(dialog.windowFlags(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QCOMPARE(controls.groupBox->title(), QStringLiteral(" tst_settingsdialog "));

    // Worded for the day the dialog was built, which midnight may just have passed.
    const QDate today = QDate::currentDate();
    QVERIFY(controls.buildLine->text() == buildLine(buildDate(), today)
            || controls.buildLine->text() == buildLine(buildDate(), today.addDays(-1)));
    QVERIFY(controls.buildLine->text().startsWith(QStringLiteral("Built ")));
    QVERIFY(controls.platformLine->text().startsWith(QStringLiteral("Running on ")));
    QVERIFY(controls.platformLine->text().endsWith(QStringLiteral(" using %1 threads").arg(QThread::idealThreadCount())));
    QCOMPARE(controls.imageLabel->text(), QStringLiteral("Image:"));
    QCOMPARE(controls.useCamera->text(), QStringLiteral("Use default camera"));
    QCOMPARE(controls.contour->text(), QStringLiteral("Contour camera image"));
    QCOMPARE(controls.colorLabel->text(), QStringLiteral("Color:"));
    QCOMPARE(controls.toleranceLabel->text(), QStringLiteral("Tolerance:"));
    QCOMPARE(controls.tolerance->orientation(), Qt::Horizontal);
    QCOMPARE(controls.tolerance->minimum(), 0);
    QCOMPARE(controls.tolerance->maximum(), 99);
    QCOMPARE(controls.about->text(), QStringLiteral("About..."));
    QVERIFY(!controls.about->icon().isNull());
    QVERIFY(!controls.close->icon().isNull());
    QCOMPARE(controls.buttons->buttons().size(), 2);

    const QRegularExpressionMatch anchor = QRegularExpression(QStringLiteral("^<a href=\"(https://[^\"]+)\">([^<]+)</a>$"))
                                               .match(controls.tune->text());
    QVERIFY(anchor.hasMatch());
    QCOMPARE(anchor.captured(2), QString::fromUtf8("\u2669 \u266A Recommended tune \u266B \u266C"));
    QCOMPARE(controls.tune->alignment(), Qt::AlignCenter);

    // It opens at the size its layouts ask for, and can be resized.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.size(), dialog.sizeHint());
    dialog.resize(dialog.size() + QSize(100, 60));
    QTRY_COMPARE(dialog.size(), dialog.sizeHint() + QSize(100, 60));
}

void tst_SettingsDialog::firstRun()
{
    QtSettings dialog;
    Controls controls(&dialog);
    QVERIFY(controls.complete());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // The colour button is hidden here, without a camera.
    const QString sDiffer = firstRunDifferences(controls);
    QVERIFY2(sDiffer.isEmpty(), qPrintable(sDiffer));

    // Building the dialog changed nothing in the view, and wrote no file yet.
    QVERIFY(controls.flag->filename().isEmpty());
    QVERIFY(!controls.flag->useCamera());
    QVERIFY(!controls.flag->contour());
    QCOMPARE(controls.flag->contourColor(), QColor(Qt::green));
    QCOMPARE(controls.flag->contourTolerance(), 25);
    QVERIFY(!QFile::exists(iniFile()));
}

void tst_SettingsDialog::cameraControlsHidden()
{
    QtSettings dialog;
    Controls controls(&dialog);
    QVERIFY(controls.complete());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    for (QWidget *shown : QList<QWidget *>{controls.buildLine, controls.platformLine, controls.flag,
                                           controls.imageLabel, controls.field})
        QVERIFY2(shown->isVisible(), shown->metaObject()->className());
    for (QWidget *hidden : QList<QWidget *>{controls.useCamera, controls.contour, controls.colorLabel,
                                            controls.color, controls.toleranceLabel, controls.tolerance})
        QVERIFY2(!hidden->isVisible(), hidden->metaObject()->className());

    // The image row is the last thing in the group box: the hidden rows take no room.
    const QRect inside = controls.groupBox->layout()->contentsRect();
    const int imageRowBottom = qMax(controls.imageLabel->geometry().bottom(), controls.field->geometry().bottom());
    QCOMPARE(imageRowBottom, inside.bottom());
}

void tst_SettingsDialog::storedTolerance_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("above 99") << 150 << 99;
    QTest::newRow("below 0") << -20 << 0;
}

void tst_SettingsDialog::storedTolerance()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    QVERIFY(writeIni({QStringLiteral("Filename="), QStringLiteral("UseCamera=false"), QStringLiteral("Contour=false"),
                      QStringLiteral("ContourColor=#0000ff"), QStringLiteral("ContourTolerance=%1").arg(stored)}));
    QtSettings *dialog = new QtSettings;
    Controls controls(dialog);
    QVERIFY(controls.complete());
    QCOMPARE(controls.tolerance->value(), shown);
    QCOMPARE(controls.flag->contourTolerance(), stored);
    QCOMPARE(controls.flag->contourColor(), QColor(Qt::blue));
    delete dialog;
    QCOMPARE(iniValue(QStringLiteral("ContourTolerance")), QString::number(stored));
}

void tst_SettingsDialog::storedUseCamera()
{
    QVERIFY(writeIni({QStringLiteral("Filename="), QStringLiteral("UseCamera=true"), QStringLiteral("Contour=true"),
                      QStringLiteral("ContourColor=#00ff00"), QStringLiteral("ContourTolerance=25")}));
    QtSettings *dialog = new QtSettings;
    Controls controls(dialog);
    QVERIFY(controls.complete());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Nothing can clear the flag: its check box is hidden.
    QVERIFY(controls.useCamera->isChecked());
    QVERIFY(!controls.useCamera->isVisible());
    QVERIFY(controls.flag->useCamera());
    delete dialog;
    QCOMPARE(iniValue(QStringLiteral("UseCamera")), QStringLiteral("true"));
    QCOMPARE(iniValue(QStringLiteral("Contour")), QStringLiteral("true"));
}

void tst_SettingsDialog::typingPath()
{
    QtSettings dialog;
    Controls controls(&dialog);
    QVERIFY(controls.complete());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // Each keystroke reaches the view at once: no prefix of the path loads, the whole one does.
    for (int i = 0; i < sGreen.size(); ++i) {
        QVERIFY(controls.flag->filename().isEmpty());
        QTest::keyClick(controls.lineEdit, sGreen.at(i).toLatin1());
    }
    QCOMPARE(controls.lineEdit->text(), sGreen);
    QCOMPARE(controls.flag->filename(), sGreen);
    QTRY_VERIFY(showsGreenImage(controls.flag));

    QTest::keyClick(controls.lineEdit, Qt::Key_Backspace);
    QVERIFY(controls.flag->filename().isEmpty());
    QTRY_VERIFY(!showsGreenImage(controls.flag));
}

void tst_SettingsDialog::unloadablePath()
{
    QtSettings *dialog = new QtSettings;
    Controls controls(dialog);
    QVERIFY(controls.complete());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QString missing = directory.filePath(QStringLiteral("missing.png"));
    QTest::keyClicks(controls.lineEdit, missing);
    QCOMPARE(controls.lineEdit->text(), missing);
    QVERIFY(controls.flag->filename().isEmpty());

    QCOMPARE(runUntilClosed(dialog, [&] { QTest::mouseClick(controls.close, Qt::LeftButton); }), 0);
    delete dialog;
    QCOMPARE(iniValue(QStringLiteral("Filename")), QStringLiteral(""));
}

void tst_SettingsDialog::unreadablePictureWarned_data()
{
    QTest::addColumn<QString>("sName");
    QTest::addColumn<QByteArray>("bytes");

    QImage green(64, 64, QImage::Format_RGB32);
    green.fill(qRgb(0, 255, 0));
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    QVERIFY(green.save(&jpeg, "JPEG"));
    QTest::newRow("not a picture") << "notes.jpg" << QByteArray("a list of flags\n");
    QTest::newRow("a JPEG cut inside its header") << "cut.jpg" << jpeg.data().left(100);
    QTest::newRow("a missing file") << "missing.png" << QByteArray();
}

// A path the view cannot show, typed or picked (the browse button sets the text), puts a warning
// sign in the field, whose tooltip names the file; a readable picture, or no text, takes it away. The field keeps its text and its place.
void tst_SettingsDialog::unreadablePictureWarned()
{
    QFETCH(QString, sName);
    QFETCH(QByteArray, bytes);
    const QString sPath = directory.filePath(sName);
    QFile::remove(sPath);
    if (!bytes.isEmpty())
        QVERIFY(store(sPath, bytes));

    QtSettings *dialog = new QtSettings;
    Controls controls(dialog);
    QVERIFY(controls.complete());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QAction *warning = controls.lineEdit->actions().value(0);
    QVERIFY(warning);
    QVERIFY(!warning->isVisible());
    const QRect field = controls.lineEdit->geometry();

    QTest::keyClicks(controls.lineEdit, sPath);
    QVERIFY(controls.flag->filename().isEmpty());
    QVERIFY(warning->isVisible());
    QVERIFY2(warning->toolTip().contains(QDir::toNativeSeparators(sPath)), qPrintable(warning->toolTip()));
    QVERIFY2(warning->toolTip().contains(QStringLiteral("PNG")) && warning->toolTip().contains(QStringLiteral("JPEG")),
             qPrintable(warning->toolTip()));
    QCOMPARE(controls.lineEdit->text(), sPath);
    QCOMPARE(controls.lineEdit->geometry(), field);

    controls.lineEdit->setText(sGreen);
    QVERIFY(!warning->isVisible());
    controls.lineEdit->setText(sPath);
    QVERIFY(warning->isVisible());
    controls.lineEdit->clear();
    QVERIFY(!warning->isVisible());
    controls.lineEdit->setText(sPath);

    // What the settings file receives is as without the warning: the path that did not load is
    // forgotten.
    QCOMPARE(runUntilClosed(dialog, [&] { QTest::mouseClick(controls.close, Qt::LeftButton); }), 0);
    delete dialog;
    QCOMPARE(iniValue(QStringLiteral("Filename")), QStringLiteral(""));
}

// A stored picture that no longer reads is warned of as soon as the dialog shows.
void tst_SettingsDialog::storedPathGoneWarnedAtOnce()
{
    const QString sGone = directory.filePath(QStringLiteral("gone.png"));
    QVERIFY(writeIni({QStringLiteral("[General]"), QStringLiteral("Filename=") + sGone}));
    QtSettings dialog;
    Controls controls(&dialog);
    QVERIFY(controls.complete());
    QCOMPARE(controls.lineEdit->text(), sGone);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QAction *warning = controls.lineEdit->actions().value(0);
    QVERIFY(warning && warning->isVisible());
    QVERIFY(controls.flag->filename().isEmpty());
    QVERIFY(QFile::copy(sGreen, sGone));
    controls.lineEdit->setText(sGreen);
    controls.lineEdit->setText(sGone);
    QVERIFY(!warning->isVisible());
    QFile::remove(sGone);
}

void tst_SettingsDialog::pickingFile()
{
    QtSettings dialog;
    Controls controls(&dialog);
    QVERIFY(controls.complete());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    bool opened = false;
    ModalDriver pick([&](QWidget *modal) {
        opened = true;
        pickFile(modal, sGreen);
    });
    QTest::mouseClick(controls.browse, Qt::LeftButton);
    QVERIFY(opened);
    QCOMPARE(controls.lineEdit->text(), sGreen);
    QCOMPARE(controls.flag->filename(), sGreen);
    QTRY_VERIFY(showsGreenImage(controls.flag));
}

void tst_SettingsDialog::pickingWarnedPathAgain_data()
{
    QTest::addColumn<QString>("sName");
    QTest::addColumn<bool>("bStored");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("bMended");

    const QByteArray notes("a list of flags\n");
    QTest::newRow("a missing file typed, then put in place") << "typed.png" << false << QByteArray() << true;
    QTest::newRow("a stored file gone, then put back") << "stored.png" << true << QByteArray() << true;
    QTest::newRow("not a picture typed, then replaced by one") << "replaced.png" << false << notes << true;
    QTest::newRow("not a picture typed, picked as it is") << "notes.png" << false << notes << false;
}

// The path the field warns of, picked again with the browse button once the file is put right,
// is read anew: the picture shows, the warning goes, and the settings file keeps the path. A
// file still wrong keeps the warning and the built-in flags.
void tst_SettingsDialog::pickingWarnedPathAgain()
{
    QFETCH(QString, sName);
    QFETCH(bool, bStored);
    QFETCH(QByteArray, before);
    QFETCH(bool, bMended);
    const QString sPath = directory.filePath(sName);
    QFile::remove(sPath);
    if (!before.isEmpty())
        QVERIFY(store(sPath, before));
    if (bStored)
        QVERIFY(writeIni({QStringLiteral("Filename=") + sPath}));

    // Goes with the test, should a check end it early.
    QScopedPointer<QtSettings> dialog(new QtSettings);
    Controls controls(dialog.data());
    QVERIFY(controls.complete());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
    if (!bStored)
        QTest::keyClicks(controls.lineEdit, sPath);
    QCOMPARE(controls.lineEdit->text(), sPath);
    QAction *warning = controls.lineEdit->actions().value(0);
    QVERIFY(warning && warning->isVisible());
    QVERIFY(controls.flag->filename().isEmpty());

    if (bMended) {
        QFile::remove(sPath);
        QVERIFY(QFile::copy(sGreen, sPath));
    }
    bool opened = false;
    ModalDriver pick([&](QWidget *modal) {
        opened = true;
        pickFile(modal, sPath);
    });
    QTest::mouseClick(controls.browse, Qt::LeftButton);
    QVERIFY(opened);
    QCOMPARE(controls.lineEdit->text(), sPath);
    QCOMPARE(controls.flag->filename(), bMended ? sPath : QString());
    QCOMPARE(warning->isVisible(), !bMended);
    if (bMended)
        QTRY_VERIFY(showsGreenImage(controls.flag));
    else
        QVERIFY(!showsGreenImage(controls.flag));

    QCOMPARE(runUntilClosed(dialog.data(), [&] { QTest::mouseClick(controls.close, Qt::LeftButton); }), 0);
    dialog.reset();
    QCOMPARE(iniValue(QStringLiteral("Filename")), bMended ? sPath : QStringLiteral(""));
    QFile::remove(sPath);
}

void tst_SettingsDialog::cancellingFileDialog()
{
    QVERIFY(writeIni({QStringLiteral("Filename=%1").arg(sGreen), QStringLiteral("UseCamera=false"),
                      QStringLiteral("Contour=false"), QStringLiteral("ContourColor=#00ff00"),
                      QStringLiteral("ContourTolerance=25")}));
    QtSettings dialog;
    Controls controls(&dialog);
    QVERIFY(controls.complete());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(controls.lineEdit->text(), sGreen);
    QCOMPARE(controls.flag->filename(), sGreen);

    bool opened = false;
    ModalDriver cancel([&](QWidget *modal) {
        opened = true;
        QTest::keyClicks(modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")),
                         directory.filePath(QStringLiteral("other.png")));
        pressEscape(modal);
    });
    QTest::mouseClick(controls.browse, Qt::LeftButton);
    QVERIFY(opened);
    QCOMPARE(controls.lineEdit->text(), sGreen);
    QCOMPARE(controls.flag->filename(), sGreen);
    QTRY_VERIFY(showsGreenImage(controls.flag));
}

void tst_SettingsDialog::tuneLink()
{
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
    QtSettings dialog;
    Controls controls(&dialog);
    QVERIFY(controls.complete());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QString target =
        QRegularExpression(QStringLiteral("href=\"([^\"]+)\"")).match(controls.tune->text()).captured(1);
    QTest::mouseClick(controls.tune, Qt::LeftButton, Qt::NoModifier, controls.tune->rect().center());
    QTRY_COMPARE(lUrls, QList<QUrl>{QUrl(target)});
    QVERIFY(dialog.isVisible());
}

void tst_SettingsDialog::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Close button") << "Close button";
    QTest::newRow("close box") << "close box";
    QTest::newRow("Escape") << "Escape";
}

void tst_SettingsDialog::closing()
{
    QFETCH(QString, how);
    QtSettings *dialog = new QtSettings;
    Controls controls(dialog);
    QVERIFY(controls.complete());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTest::keyClicks(controls.lineEdit, sGreen);
    QCOMPARE(controls.flag->filename(), sGreen);

    bool closeBox = true;
    const int exitCode = runUntilClosed(dialog, [&] {
        if (how == "Close button") {
            QTest::mouseClick(controls.close, Qt::LeftButton);
        } else if (how == "close box") {
            if (!(closeBox = clickCloseBox(dialog)))
                dialog->close();
        } else {
            pressEscape(dialog);
        }
    });
    QVERIFY2(closeBox, "the dialog has no close box to click");
    QCOMPARE(exitCode, 0);
    QVERIFY(!dialog->isVisible());
    QVERIFY(!QFile::exists(iniFile()));

    // As the entry routine does once the loop has ended.
    delete dialog;
    QCOMPARE(iniValue(QStringLiteral("Filename")), sGreen);
    QCOMPARE(iniValue(QStringLiteral("ContourTolerance")), QStringLiteral("25"));
}

QTEST_MAIN(tst_SettingsDialog)
#include "tst_settingsdialog.moc"
