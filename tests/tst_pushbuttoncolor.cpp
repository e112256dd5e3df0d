// The colour button: its swatch as painted, and the colour dialog it opens.
#include "uitesthelpers.h"

#include <QColorDialog>
#include <QPointer>
#include <QScreen>
#include <QtTest>

Q_DECLARE_METATYPE(Qt::MouseButton)

namespace {

// The smallest rectangle holding every pixel of the colour, and how many there are.
QRect swatch(const QImage &image, const QColor &color, int *count)
{
    QRect bounds;
    *count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == color.rgb()) {
                bounds |= QRect(x, y, 1, 1);
                ++*count;
            }
        }
    }
    return bounds;
}

// A button on a screen of any resolution.
class Button : public QtPushButtonColor
{
public:
    Button(const QColor &color, int dpiX, int dpiY)
        : QtPushButtonColor(color)
        , iDpiX(dpiX)
        , iDpiY(dpiY)
    {
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        if (metric == PdmDpiX)
            return iDpiX;
        if (metric == PdmDpiY)
            return iDpiY;
        return QtPushButtonColor::metric(metric);
    }

private:
    int iDpiX;
    int iDpiY;
};

// What the X server shows of a window.
QImage onScreen(QWidget *widget)
{
    return widget->screen()->grabWindow(widget->winId()).toImage();
}

const QColor cMagenta(255, 0, 255);

} // namespace

class tst_PushButtonColor : public QObject
{
    Q_OBJECT

private slots:
    void swatchAt96Dpi();
    void insets_data();
    void insets();
    void choosing_data();
    void choosing();
    void cancelling();
    void acceptingUnchanged();
    void setColor();
};

void tst_PushButtonColor::swatchAt96Dpi()
{
    QtPushButtonColor button(cMagenta);
    QVERIFY(button.text().isEmpty());
    button.resize(90, 40);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QCOMPARE(button.logicalDpiX(), 96);
    QCOMPARE(button.logicalDpiY(), 96);

    const QImage image = button.grab().toImage();
    QCOMPARE(image.size(), QSize(90, 40));
    int count = 0;
    const QRect bounds = swatch(image, cMagenta, &count);
    QCOMPARE(bounds, QRect(QPoint(6, 6), QPoint(90 - 1 - 6, 40 - 1 - 6)));
    QCOMPARE(count, bounds.width() * bounds.height());
}

void tst_PushButtonColor::insets_data()
{
    QTest::addColumn<int>("dpiX");
    QTest::addColumn<int>("dpiY");
    QTest::addColumn<int>("insetX");
    QTest::addColumn<int>("insetY");
    QTest::newRow("96") << 96 << 96 << 6 << 6;
    QTest::newRow("120") << 120 << 120 << 7 << 7;
    QTest::newRow("144") << 144 << 144 << 8 << 8;
    QTest::newRow("half way rounds up") << 110 << 110 << 7 << 7;
    QTest::newRow("x and y apart") << 144 << 96 << 8 << 6;
}

void tst_PushButtonColor::insets()
{
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    QFETCH(int, insetX);
    QFETCH(int, insetY);
    Button button(cMagenta, dpiX, dpiY);
    button.resize(100, 50);
    int count = 0;
    const QRect bounds = swatch(button.grab().toImage(), cMagenta, &count);
    QCOMPARE(bounds, QRect(QPoint(insetX, insetY), QPoint(100 - 1 - insetX, 50 - 1 - insetY)));
    QCOMPARE(count, bounds.width() * bounds.height());
}

void tst_PushButtonColor::choosing_data()
{
    QTest::addColumn<Qt::MouseButton>("mouseButton");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void tst_PushButtonColor::choosing()
{
    QFETCH(Qt::MouseButton, mouseButton);
    QtPushButtonColor button(Qt::green);
    button.resize(90, 40);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy changed(&button, &QtPushButtonColor::colorChanged);

    QPointer<QWidget> dialog;
    QColor shown;
    bool alpha = true;
    ModalDriver chooseRed([&](QWidget *modal) {
        dialog = modal;
        QColorDialog *colorDialog = qobject_cast<QColorDialog *>(modal);
        if (colorDialog) {
            shown = colorDialog->currentColor();
            alpha = colorDialog->testOption(QColorDialog::ShowAlphaChannel);
            colorDialog->setCurrentColor(Qt::red);
        }
        acceptDialog(modal);
    });
    QTest::mousePress(&button, mouseButton);
    QTest::mouseRelease(&button, mouseButton);
    QCOMPARE(shown, QColor(Qt::green));
    QVERIFY(!alpha);
    QVERIFY(dialog.isNull());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QColor>(), QColor(Qt::red));
    int count = 0;
    QTRY_VERIFY(swatch(onScreen(&button), Qt::red, &count).isValid());

    // The next opening starts from the colour chosen now.
    ModalDriver look([&](QWidget *modal) {
        shown = qobject_cast<QColorDialog *>(modal)->currentColor();
        pressEscape(modal);
    });
    QTest::mouseClick(&button, mouseButton);
    QCOMPARE(shown, QColor(Qt::red));
}

void tst_PushButtonColor::cancelling()
{
    QtPushButtonColor button(cMagenta);
    button.resize(90, 40);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy changed(&button, &QtPushButtonColor::colorChanged);
    QPointer<QWidget> dialog;
    ModalDriver chooseAndCancel([&](QWidget *modal) {
        dialog = modal;
        qobject_cast<QColorDialog *>(modal)->setCurrentColor(Qt::blue);
        pressEscape(modal);
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(dialog.isNull());
    QCOMPARE(changed.count(), 0);
    int count = 0;
    QVERIFY(swatch(button.grab().toImage(), cMagenta, &count).isValid());
    QVERIFY(!swatch(button.grab().toImage(), Qt::blue, &count).isValid());
}

void tst_PushButtonColor::acceptingUnchanged()
{
    QtPushButtonColor button(cMagenta);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy changed(&button, &QtPushButtonColor::colorChanged);
    ModalDriver driver(acceptDialog);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QColor>(), cMagenta);
}

void tst_PushButtonColor::setColor()
{
    QtPushButtonColor button(cMagenta);
    button.resize(90, 40);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy changed(&button, &QtPushButtonColor::colorChanged);
    int count = 0;
    QTRY_VERIFY(swatch(onScreen(&button), cMagenta, &count).isValid());
    button.setColor(Qt::cyan);
    QTRY_VERIFY(swatch(onScreen(&button), Qt::cyan, &count).isValid());
    QVERIFY(!swatch(onScreen(&button), cMagenta, &count).isValid());
    QCOMPARE(changed.count(), 0);
}

int main(int argc, char *argv[])
{
    // A screen of 96 DPI, whatever the virtual X server reports.
    qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    tst_PushButtonColor test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pushbuttoncolor.moc"
