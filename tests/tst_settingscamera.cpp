// The settings dialog with a camera (the test camera): its camera controls show, and each
// of them reaches the live preview's view the moment it changes.
#include "uitesthelpers.h"

#include <QCameraInfo>
#include <QColorDialog>
#include <QDir>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QtTest>

namespace {

// The middle of a button's face, as the screen shows it.
QColor face(QWidget *button)
{
    // Grabbed from the screen rather than rendered afresh, so a button that has not been repainted
    // yet still gives its old colour; callers therefore retry the comparison.
    const QImage image = button->screen()->grabWindow(button->window()->winId()).toImage();
    return image.pixelColor(button->mapTo(button->window(), button->rect().center()));
}

// A click on a check box's indicator; a wide box's middle may be empty space.
void clickBox(QCheckBox *box)
{
    // The style works out the indicator from this option, in the box's own coordinates, which are
    // also those mouseClick() expects.
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

// A mouse move with the left button held, as a drag delivers it.
void dragTo(QWidget *widget, const QPoint &pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Delivered before the call returns, so the slider's new value can be read straight
    // afterwards.
    QCoreApplication::sendEvent(widget, &move);
}

} // namespace

// Each test builds its own dialog without a settings file, or with one it wrote itself, works a
// control as a user would and reads the result from controls.flag, the preview's view. Most of
// those reads do not wait, so a change that reached the view only later would fail.
class tst_SettingsCamera : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cameraControlsShown();
    void firstRun();
    void checkBoxes();
    void color();
    void cancellingColor();
    void sliderByKeyboard();
    void sliderByDragging();
    void storedToleranceUntilMoved_data();
    void storedToleranceUntilMoved();
    void closingSaves();
};

// Skipping here skips all the tests in this class, so a build without the camera plugin reports a
// skip instead of failures.
void tst_SettingsCamera::initTestCase()
{
#ifdef VEXILO_TEST_PLUGINS
    const QString plugins = QStringLiteral(VEXILO_TEST_PLUGINS);
#else
    const QString plugins;
#endif
    if (plugins.isEmpty() || QDir(plugins + QStringLiteral("/mediaservice")).isEmpty())
        QSKIP("The test camera plugin is not built.");
    qputenv("VEXILO_TESTCAMERA_SIZE", "64x48");
    // Camera backends are looked up once per process, before the first camera object.
    QCoreApplication::addLibraryPath(plugins);
    // This first lookup loads the backends, so the size and the library path have to be set above
    // it.
    QVERIFY(!QCameraInfo::defaultCamera().isNull());
}

// Removes a file that an interrupted run may have left, so that the dialog starts from its
// defaults.
void tst_SettingsCamera::init()
{
    QFile::remove(iniFile());
}

// Runs after the test function has returned and its local dialog is gone, so it also catches what
// the dialog wrote while being destroyed.
void tst_SettingsCamera::cleanup()
{
    QFile::remove(iniFile());
}

void tst_SettingsCamera::cameraControlsShown()
{
    QtSettings dialog;
    Controls controls(&dialog);
    QVERIFY(controls.complete());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(controls.flag->isCameraAvailable());

    // Every row shows, one below the other, the image row above the camera rows.
    const QList<QWidget *> rows{controls.field, controls.useCamera, controls.contour, controls.color, controls.tolerance};
    for (QWidget *widget : rows)
        QVERIFY2(widget->isVisible(), widget->metaObject()->className());
    for (int i = 1; i < rows.size(); ++i)
        QVERIFY(rows.at(i - 1)->geometry().bottom() < rows.at(i)->geometry().top());
    QVERIFY(controls.colorLabel->isVisible());
    QVERIFY(controls.toleranceLabel->isVisible());
    QCOMPARE(controls.colorLabel->geometry().center().y(), controls.color->geometry().center().y());
    QCOMPARE(controls.toleranceLabel->geometry().center().y(), controls.tolerance->geometry().center().y());
}

void tst_SettingsCamera::firstRun()
{
    QtSettings dialog;
    Controls controls(&dialog);
    QVERIFY(controls.complete());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // An empty text means no differences; otherwise the text becomes the failure message.
    const QString sDiffer = firstRunDifferences(controls);
    QVERIFY2(sDiffer.isEmpty(), qPrintable(sDiffer));
    // With a camera the colour button shows, in the view's colour.
    QTRY_COMPARE(face(controls.color), QColor(0, 255, 0));
}

void tst_SettingsCamera::checkBoxes()
{
    QtSettings dialog;
    Controls controls(&dialog);
    QVERIFY(controls.complete());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // The clicks go through all four combinations, on/off, on/on, off/on and off/off, which shows
    // that neither box changes the other's setting.
    clickBox(controls.useCamera);
    QVERIFY(controls.flag->useCamera());
    QVERIFY(!controls.flag->contour());
    clickBox(controls.contour);
    QVERIFY(controls.flag->contour());
    clickBox(controls.useCamera);
    QVERIFY(!controls.flag->useCamera());
    QVERIFY(controls.flag->contour());
    clickBox(controls.contour);
    QVERIFY(!controls.flag->contour());
}

void tst_SettingsCamera::color()
{
    QtSettings dialog;
    Controls controls(&dialog);
    QVERIFY(controls.complete());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QColor shown;
    // Must exist before the click: the colour dialog is modal, so mouseClick() returns only once
    // this function has closed it.
    ModalDriver chooseRed([&](QWidget *modal) {
        if (QColorDialog *colorDialog = qobject_cast<QColorDialog *>(modal)) {
            shown = colorDialog->currentColor();
            colorDialog->setCurrentColor(Qt::red);
        }
        // Called whatever the dialog is, so that an unexpected one gets an answer too; the colour
        // shown then stays invalid and the comparison below fails.
        acceptDialog(modal);
    });
    QTest::mouseClick(controls.color, Qt::LeftButton);
    // The dialog has to open with the view's present colour, not with a default of its own.
    QCOMPARE(shown, QColor(Qt::green));
    QCOMPARE(controls.flag->contourColor(), QColor(Qt::red));
    QTRY_COMPARE(face(controls.color), QColor(255, 0, 0));
}

void tst_SettingsCamera::cancellingColor()
{
    QtSettings dialog;
    Controls controls(&dialog);
    QVERIFY(controls.complete());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // The view stays green as well when no dialog opens at all, so the opening is checked
    // separately.
    bool opened = false;
    ModalDriver chooseAndCancel([&](QWidget *modal) {
        opened = true;
        // Another colour is picked before Escape, since otherwise cancelling and accepting would
        // give the same result.
        qobject_cast<QColorDialog *>(modal)->setCurrentColor(Qt::red);
        pressEscape(modal);
    });
    QTest::mouseClick(controls.color, Qt::LeftButton);
    QVERIFY(opened);
    QCOMPARE(controls.flag->contourColor(), QColor(Qt::green));
    QTRY_COMPARE(face(controls.color), QColor(0, 255, 0));
}

void tst_SettingsCamera::sliderByKeyboard()
{
    QtSettings dialog;
    Controls controls(&dialog);
    QVERIFY(controls.complete());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    controls.tolerance->setFocus();

    // From the default 25, arrows move by 1 and page keys by 10 within 0 to 99: 25 + 1 + 1 + 10 -
    // 1 = 36, End gives 99, another step right stays there, and page down gives 89.
    const QList<QPair<Qt::Key, int>> steps{{Qt::Key_Right, 26}, {Qt::Key_Right, 27}, {Qt::Key_PageUp, 37},
                                           {Qt::Key_Left, 36}, {Qt::Key_End, 99}, {Qt::Key_Right, 99},
                                           {Qt::Key_PageDown, 89}, {Qt::Key_Home, 0}};
    for (const auto &step : steps) {
        QTest::keyClick(controls.tolerance, step.first);
        QCOMPARE(controls.tolerance->value(), step.second);
        QCOMPARE(controls.flag->contourTolerance(), step.second);
    }
}

void tst_SettingsCamera::sliderByDragging()
{
    QtSettings dialog;
    Controls controls(&dialog);
    QVERIFY(controls.complete());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSlider *slider = controls.tolerance;

    // Grab the handle where it stands, at 25, and drag it to the right in small steps.
    QStyleOptionSlider option;
    option.initFrom(slider);
    // initFrom() fills in only what all widgets share. Without the range and position the style
    // would place the handle somewhere other than where it is drawn.
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->value();
    option.sliderValue = slider->value();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    // A press on the handle itself starts a drag; beside it, the press would hit the groove
    // instead.
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handle.center());
    QVector<int> seen;
    // Ten moves of 4 pixels each, with the view compared after every one, while the button is
    // still down.
    for (int dx = 4; dx <= 40; dx += 4) {
        dragTo(slider, handle.center() + QPoint(dx, 0));
        QCOMPARE(controls.flag->contourTolerance(), slider->value());
        // Neighbouring repeats are left out, as a move of 4 pixels need not change the value.
        if (seen.isEmpty() || seen.last() != slider->value())
            seen << slider->value();
    }
    // Released where the last move ended, so the release itself adds no movement.
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, handle.center() + QPoint(40, 0));
    // Several different values show that the view followed the drag itself and not just its end.
    QVERIFY2(seen.size() >= 3, "the drag passed through several values");
    QVERIFY(seen.first() > 25);
    QCOMPARE(controls.flag->contourTolerance(), slider->value());
}

// The slider covers 0 to 99, but the file may hold a number outside that. The slider then shows
// the nearest end while the view keeps the stored number, until the first move replaces it: 150
// shows as 99, and one step left gives 98 in both.
void tst_SettingsCamera::storedToleranceUntilMoved_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("moved");
    QTest::newRow("above 99") << 150 << 99 << Qt::Key_Left << 98;
    QTest::newRow("below 0") << -20 << 0 << Qt::Key_Right << 1;
}

void tst_SettingsCamera::storedToleranceUntilMoved()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    QFETCH(Qt::Key, key);
    QFETCH(int, moved);
    // Written before the dialog is made, so that the dialog finds these values when it loads its
    // settings.
    QVERIFY(writeIni({QStringLiteral("Filename="), QStringLiteral("UseCamera=false"), QStringLiteral("Contour=false"),
                      QStringLiteral("ContourColor=#00ff00"), QStringLiteral("ContourTolerance=%1").arg(stored)}));
    // On the heap, so that the test can destroy it and then read the file. The control pointers
    // must not be used after the delete.
    QtSettings *dialog = new QtSettings;
    Controls controls(dialog);
    QVERIFY(controls.complete());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(controls.tolerance->value(), shown);
    // Opening the dialog must not push the slider's limited value into the view.
    QCOMPARE(controls.flag->contourTolerance(), stored);

    QTest::keyClick(controls.tolerance, key);
    QCOMPARE(controls.tolerance->value(), moved);
    QCOMPARE(controls.flag->contourTolerance(), moved);
    delete dialog;
    QCOMPARE(iniValue(QStringLiteral("ContourTolerance")), QString::number(moved));
}

void tst_SettingsCamera::closingSaves()
{
    QtSettings *dialog = new QtSettings;
    Controls controls(dialog);
    QVERIFY(controls.complete());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Both boxes are off on a first run, so one click each turns them on.
    clickBox(controls.useCamera);
    clickBox(controls.contour);
    ModalDriver chooseBlue([](QWidget *modal) {
        // Three different channel values, so that a swapped channel would show in the stored
        // #1234ab.
        qobject_cast<QColorDialog *>(modal)->setCurrentColor(QColor(0x12, 0x34, 0xab));
        acceptDialog(modal);
    });
    QTest::mouseClick(controls.color, Qt::LeftButton);
    // One page up from the default: 25 + 10 = 35.
    QTest::keyClick(controls.tolerance, Qt::Key_PageUp);

    // The click is passed as a function to be run once the dialog is running; 0 is the result
    // expected of a normal close.
    QCOMPARE(runUntilClosed(dialog, [&] { QTest::mouseClick(controls.close, Qt::LeftButton); }), 0);
    delete dialog;
    QCOMPARE(iniValue(QStringLiteral("UseCamera")), QStringLiteral("true"));
    QCOMPARE(iniValue(QStringLiteral("Contour")), QStringLiteral("true"));
    QCOMPARE(iniValue(QStringLiteral("ContourColor")), QStringLiteral("#1234ab"));
    QCOMPARE(iniValue(QStringLiteral("ContourTolerance")), QStringLiteral("35"));
}

QTEST_MAIN(tst_SettingsCamera)
#include "tst_settingscamera.moc"
