// The image file field: typing and picking a path, and its browse button's file dialog.
#include "uitesthelpers.h"

#include <QFileDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(Qt::MouseButton)

class tst_FileOpenEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void initialText();
    void typing();
    void clearing();
    void dialog();
    void picking_data();
    void picking();
    void cancelling();
    void pickingShownPath_data();
    void pickingShownPath();
    void sameDialogAgain();

private:
    QLineEdit *lineEdit() const { return pEdit->findChild<QLineEdit *>(); }
    QtFileOpenButton *button() const { return pEdit->findChild<QtFileOpenButton *>(); }

    QTemporaryDir directory;
    QString sFirst;
    QString sSecond;
    QtFileOpenEdit *pEdit = nullptr;
};

void tst_FileOpenEdit::initTestCase()
{
    QVERIFY(directory.isValid());
    sFirst = directory.filePath(QStringLiteral("first.png"));
    sSecond = directory.filePath(QStringLiteral("second.png"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(sFirst));
    QVERIFY(image.save(sSecond));
}

void tst_FileOpenEdit::init()
{
    pEdit = new QtFileOpenEdit(QStringLiteral("/start/flag.png"));
    pEdit->show();
    QVERIFY(QTest::qWaitForWindowExposed(pEdit));
}

void tst_FileOpenEdit::cleanup()
{
    delete pEdit;
    pEdit = nullptr;
}

void tst_FileOpenEdit::initialText()
{
    QCOMPARE(lineEdit()->text(), QStringLiteral("/start/flag.png"));
    QCOMPARE(lineEdit()->placeholderText(), QStringLiteral("Flag"));
    QVERIFY(button()->text().isEmpty());
    QVERIFY(!button()->icon().isNull());
    QCOMPARE(button()->cursor().shape(), Qt::PointingHandCursor);
    // The line edit comes first, the button after it, side by side.
    QVERIFY(lineEdit()->geometry().right() < button()->geometry().left());
}

void tst_FileOpenEdit::typing()
{
    QSignalSpy changed(pEdit, &QtFileOpenEdit::filenameChanged);
    lineEdit()->clear();
    changed.clear();

    const QString path = QStringLiteral("/tmp/a.png");
    QTest::keyClicks(lineEdit(), path);
    QCOMPARE(changed.count(), path.size());
    for (int i = 0; i < path.size(); ++i)
        QCOMPARE(changed.at(i).at(0).toString(), path.left(i + 1));

    QTest::keyClick(lineEdit(), Qt::Key_Backspace);
    QCOMPARE(changed.count(), path.size() + 1);
    QCOMPARE(changed.last().at(0).toString(), path.chopped(1));
}

void tst_FileOpenEdit::clearing()
{
    QSignalSpy changed(pEdit, &QtFileOpenEdit::filenameChanged);
    QTest::keyClick(lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(lineEdit(), Qt::Key_Delete);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), QString());
    QVERIFY(lineEdit()->text().isEmpty());
    QCOMPARE(lineEdit()->placeholderText(), QStringLiteral("Flag"));
}

void tst_FileOpenEdit::dialog()
{
    QString title;
    QStringList filters;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptSave;
    QObject *parent = nullptr;
    ModalDriver driver([&](QWidget *modal) {
        QFileDialog *fileDialog = qobject_cast<QFileDialog *>(modal);
        if (fileDialog) {
            title = fileDialog->windowTitle();
            filters = fileDialog->nameFilters();
            fileMode = fileDialog->fileMode();
            acceptMode = fileDialog->acceptMode();
            parent = fileDialog->parent();
        }
        pressEscape(modal);
    });
    QTest::mouseClick(button(), Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("Open image"));
    QCOMPARE(filters, QStringList{QStringLiteral("Image files (*.png *.jpg *.jpeg *.bmp)")});
    QCOMPARE(fileMode, QFileDialog::ExistingFile);
    QCOMPARE(acceptMode, QFileDialog::AcceptOpen);
    QCOMPARE(parent, button());
}

void tst_FileOpenEdit::picking_data()
{
    QTest::addColumn<Qt::MouseButton>("mouseButton");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void tst_FileOpenEdit::picking()
{
    QFETCH(Qt::MouseButton, mouseButton);
    QSignalSpy changed(pEdit, &QtFileOpenEdit::filenameChanged);
    QSignalSpy picked(button(), &QtFileOpenButton::filenameChanged);

    bool opened = false;
    ModalDriver driver([&](QWidget *modal) {
        opened = true;
        pickFile(modal, sFirst);
    });
    // The dialog opens on the press, before any release.
    QTest::mousePress(button(), mouseButton);
    QVERIFY(opened);
    QTest::mouseRelease(button(), mouseButton);

    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.at(0).at(0).toString(), sFirst);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), sFirst);
    QCOMPARE(lineEdit()->text(), sFirst);
}

void tst_FileOpenEdit::cancelling()
{
    QSignalSpy changed(pEdit, &QtFileOpenEdit::filenameChanged);
    QSignalSpy picked(button(), &QtFileOpenButton::filenameChanged);
    bool opened = false;
    ModalDriver driver([&](QWidget *modal) {
        opened = true;
        qobject_cast<QFileDialog *>(modal)->selectFile(sSecond);
        pressEscape(modal);
    });
    QTest::mouseClick(button(), Qt::LeftButton);
    QVERIFY(opened);
    QCOMPARE(picked.count(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(lineEdit()->text(), QStringLiteral("/start/flag.png"));
}

void tst_FileOpenEdit::pickingShownPath_data()
{
    QTest::addColumn<QString>("sWarning");
    QTest::addColumn<int>("iChanges");
    QTest::newRow("shown") << QString() << 0;
    // Whoever put up the warning hears of the path again, to try it anew.
    QTest::newRow("warned of") << QStringLiteral("There is no such file.") << 1;
}

// Picking the path the field already shows changes no text; it goes out again only while the
// field warns of it.
void tst_FileOpenEdit::pickingShownPath()
{
    QFETCH(QString, sWarning);
    QFETCH(int, iChanges);
    lineEdit()->setText(sFirst);
    pEdit->setWarning(sWarning);
    QSignalSpy changed(pEdit, &QtFileOpenEdit::filenameChanged);
    QSignalSpy picked(button(), &QtFileOpenButton::filenameChanged);
    ModalDriver driver([&](QWidget *modal) { pickFile(modal, sFirst); });
    QTest::mouseClick(button(), Qt::LeftButton);
    QCOMPARE(picked.count(), 1);
    QCOMPARE(changed.count(), iChanges);
    if (iChanges > 0)
        QCOMPARE(changed.at(0).at(0).toString(), sFirst);
    QCOMPARE(lineEdit()->text(), sFirst);
}

void tst_FileOpenEdit::sameDialogAgain()
{
    QPointer<QWidget> first;
    ModalDriver pickFirst([&](QWidget *modal) {
        first = modal;
        pickFile(modal, sFirst);
    });
    QTest::mouseClick(button(), Qt::LeftButton);
    QVERIFY(first);
    QCOMPARE(lineEdit()->text(), sFirst);

    QWidget *second = nullptr;
    QString folder;
    QStringList selection;
    ModalDriver look([&](QWidget *modal) {
        second = modal;
        folder = qobject_cast<QFileDialog *>(modal)->directory().absolutePath();
        selection = qobject_cast<QFileDialog *>(modal)->selectedFiles();
        pressEscape(modal);
    });
    QTest::mouseClick(button(), Qt::LeftButton);
    QCOMPARE(second, first.data());
    // It still shows where the last file was picked, and that file.
    QCOMPARE(folder, QFileInfo(sFirst).absolutePath());
    QCOMPARE(selection, QStringList{sFirst});
}

QTEST_MAIN(tst_FileOpenEdit)
#include "tst_fileopenedit.moc"
