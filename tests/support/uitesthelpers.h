// Helpers shared by the tests of the settings dialog and its parts.
#ifndef UITESTHELPERS_H
#define UITESTHELPERS_H

#include "closebox.h"
#include "filebytes.h"
#include "pixelcounts.h"
#include "qtfileopenbutton.h"
#include "qtfileopenedit.h"
#include "qtflag.h"
#include "qtpushbuttoncolor.h"
#include "qtsettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>

// Runs an action on the next modal dialog once it is shown and active, as the user
// meets it, while the code under test is blocked in that dialog's exec().
class ModalDriver
{
public:
    explicit ModalDriver(std::function<void(QWidget *)> action)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this, action] {
            QWidget *pModal = QApplication::activeModalWidget();
            if (!pModal || !pModal->isActiveWindow() || !pModal->windowHandle()->isExposed())
                return;
            timer.stop();
            action(pModal);
        });
        timer.start();
    }

private:
    QTimer timer;
};

// The dialog's controls, found where its layout puts them.
struct Controls
{
    explicit Controls(QtSettings *dialog)
    {
        groupBox = dialog->findChild<QGroupBox *>();
        QGridLayout *grid = qobject_cast<QGridLayout *>(groupBox->layout());
        auto at = [grid](int row, int column) {
            QLayoutItem *item = grid->itemAtPosition(row, column);
            return item ? item->widget() : nullptr;
        };
        buildLine = qobject_cast<QLabel *>(at(0, 0));
        platformLine = qobject_cast<QLabel *>(at(1, 0));
        flag = qobject_cast<QtFlag *>(at(2, 0));
        imageLabel = qobject_cast<QLabel *>(at(3, 0));
        field = qobject_cast<QtFileOpenEdit *>(at(3, 1));
        lineEdit = field ? field->findChild<QLineEdit *>() : nullptr;
        browse = field ? field->findChild<QtFileOpenButton *>() : nullptr;
        useCamera = qobject_cast<QCheckBox *>(at(4, 0));
        contour = qobject_cast<QCheckBox *>(at(5, 0));
        colorLabel = qobject_cast<QLabel *>(at(6, 0));
        color = qobject_cast<QtPushButtonColor *>(at(6, 1));
        toleranceLabel = qobject_cast<QLabel *>(at(7, 0));
        tolerance = qobject_cast<QSlider *>(at(7, 1));

        QGridLayout *outer = qobject_cast<QGridLayout *>(dialog->layout());
        tune = qobject_cast<QLabel *>(outer->itemAtPosition(1, 0)->widget());
        buttons = qobject_cast<QDialogButtonBox *>(outer->itemAtPosition(2, 0)->widget());
        close = buttons->button(QDialogButtonBox::Close);
        for (QAbstractButton *button : buttons->buttons()) {
            if (buttons->buttonRole(button) == QDialogButtonBox::NoRole)
                about = qobject_cast<QPushButton *>(button);
        }
    }

    bool complete() const
    {
        return buildLine && platformLine && flag && imageLabel && field && lineEdit && browse && useCamera
            && contour && colorLabel && color && toleranceLabel && tolerance && tune && close && about;
    }

    QGroupBox *groupBox = nullptr;
    QLabel *buildLine = nullptr;
    QLabel *platformLine = nullptr;
    QtFlag *flag = nullptr;
    QLabel *imageLabel = nullptr;
    QtFileOpenEdit *field = nullptr;
    QLineEdit *lineEdit = nullptr;
    QtFileOpenButton *browse = nullptr;
    QCheckBox *useCamera = nullptr;
    QCheckBox *contour = nullptr;
    QLabel *colorLabel = nullptr;
    QtPushButtonColor *color = nullptr;
    QLabel *toleranceLabel = nullptr;
    QSlider *tolerance = nullptr;
    QLabel *tune = nullptr;
    QDialogButtonBox *buttons = nullptr;
    QPushButton *close = nullptr;
    QPushButton *about = nullptr;
};

inline QString iniFile()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Vexilo.ini");
}

inline bool writeIni(const QStringList &lines)
{
    return store(iniFile(), QStringLiteral("[General]\r\n%1\r\n").arg(lines.join(QStringLiteral("\r\n"))).toLatin1());
}

// A key's value as the file on disk holds it; null when the key is not there.
inline QString iniValue(const QString &key)
{
    for (const QByteArray &line : contents(iniFile()).split('\n')) {
        const QString text = QString::fromLatin1(line.trimmed());
        if (text.startsWith(key + QLatin1Char('=')))
            return text.mid(key.size() + 1);
    }
    return QString();
}

// Picks a file in a file dialog as the user does: types its path and presses Open.
inline void pickFile(QWidget *modal, const QString &path)
{
    QLineEdit *name = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QPushButton *open = modal->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
    name->selectAll();
    QTest::keyClicks(name, path);
    if (QTest::qWaitFor([open] { return open->isEnabled(); })) {
        // Should the dialog refuse the file with a message box, that box and then the
        // dialog are closed, so the test fails on its checks instead of waiting for ever.
        ModalDriver refusal([](QWidget *box) { box->close(); });
        QTest::mouseClick(open, Qt::LeftButton);
    }
    if (modal->isVisible())
        modal->close();
}

// Presses a dialog's OK button.
inline void acceptDialog(QWidget *modal)
{
    QTest::mouseClick(modal->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

inline void pressEscape(QWidget *modal)
{
    QTest::keyClick(modal->windowHandle(), Qt::Key_Escape);
}

// What differs from the defaults that the dialog's controls show on a first run, with no
// settings file; empty when nothing does. The colour button's face is read from its own
// drawing, which it has whether it is shown or hidden.
inline QString firstRunDifferences(const Controls &controls)
{
    QStringList lDiffer;
    if (!controls.lineEdit->text().isEmpty())
        lDiffer << QStringLiteral("image field \"%1\"").arg(controls.lineEdit->text());
    if (controls.lineEdit->placeholderText() != QLatin1String("Flag"))
        lDiffer << QStringLiteral("placeholder \"%1\"").arg(controls.lineEdit->placeholderText());
    if (controls.useCamera->isChecked())
        lDiffer << QStringLiteral("camera ticked");
    if (controls.contour->isChecked())
        lDiffer << QStringLiteral("contour ticked");
    if (controls.tolerance->value() != 25)
        lDiffer << QStringLiteral("tolerance %1").arg(controls.tolerance->value());
    const QImage face = controls.color->grab().toImage();
    if (face.pixelColor(face.rect().center()) != QColor(0, 255, 0))
        lDiffer << QStringLiteral("colour face %1").arg(face.pixelColor(face.rect().center()).name());
    if (controls.flag->useCamera())
        lDiffer << QStringLiteral("view uses the camera");
    return lDiffer.join(QStringLiteral(", "));
}

// The preview shows a picture in pure green: nine in ten of its lit pixels are.
inline bool showsGreenImage(QtFlag *flag)
{
    const PixelCounts::Hues hues(flag->grabFramebuffer());
    return hues.iLit > 1000 && hues.iGreen > hues.iLit * 9 / 10;
}

// Runs the event loop as the entry routine does, until closing the dialog ends it;
// the trigger runs once the loop is running.
inline int runUntilClosed(QtSettings *dialog, const std::function<void()> &trigger)
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(60000);
    QTimer::singleShot(0, dialog, trigger);
    return QApplication::exec();
}

#endif // UITESTHELPERS_H
