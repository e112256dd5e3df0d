// The about dialog: its contents, its fixed size, its link, and closing it from the
// settings dialog's "About..." button without ending the program.
#include "grouptitle.h"
#include "qtabout.h"
#include "uitesthelpers.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

QLabel *label(QWidget *parent, int row)
{
    QGridLayout *layout = qobject_cast<QGridLayout *>(parent->findChild<QGroupBox *>()->layout());
    QLayoutItem *item = layout ? layout->itemAtPosition(row, 0) : nullptr;
    return item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
}

} // namespace

class tst_About : public QObject
{
    Q_OBJECT

public slots:
    void openUrl(const QUrl &url) { lUrls << url; }

private slots:
    void init();
    void cleanup();
    void groupTitle_data();
    void groupTitle();
    void contents();
    void fixedSize();
    void link();
    void closing_data();
    void closing();

private:
    QList<QUrl> lUrls;
};

void tst_About::init()
{
    lUrls.clear();
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
}

void tst_About::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // The settings dialog's flag view leaves its settings file beside this test.
    QFile::remove(QCoreApplication::applicationDirPath() + QStringLiteral("/Vexilo.ini"));
}

void tst_About::groupTitle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("screensaver") << "Vexilo.scr" << " Vexilo ";
    QTest::newRow("no suffix") << "Vexilo" << " Vexilo ";
    QTest::newRow("two dots") << "Vexilo.test.scr" << " Vexilo ";
    QTest::newRow("leading dot") << ".scr" << "  ";
}

void tst_About::groupTitle()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QCOMPARE(::groupTitle(name), title);
}

void tst_About::contents()
{
    QtAbout about(nullptr);
    QCOMPARE(about.windowTitle(), QStringLiteral("About"));
    QCOMPARE(about.windowFlags(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QCOMPARE(about.findChild<QGroupBox *>()->title(), QStringLiteral(" tst_about "));

    QLabel *author = label(&about, 0);
    QVERIFY(author);
    QVERIFY(author->text().startsWith(QStringLiteral("Written by ")));
    QCOMPARE(author->font().weight(), int(QFont::Bold));
    QCOMPARE(author->alignment(), Qt::AlignCenter);

    QLabel *publication = label(&about, 1);
    QVERIFY(publication);
    QVERIFY(QRegularExpression(QStringLiteral("^<a href=\"https://[^\"]+\">[^<]+</a>$")).match(publication->text()).hasMatch());
    QCOMPARE(publication->textFormat(), Qt::RichText);
    QCOMPARE(publication->alignment(), Qt::AlignCenter);

    QFrame *line = qobject_cast<QFrame *>(
        qobject_cast<QGridLayout *>(about.findChild<QGroupBox *>()->layout())->itemAtPosition(2, 0)->widget());
    QVERIFY(line);
    QCOMPARE(line->frameShape(), QFrame::HLine);
    QCOMPARE(line->frameShadow(), QFrame::Sunken);

    QLabel *quotation = label(&about, 3);
    QVERIFY(quotation);
    QVERIFY(quotation->text().size() > 2);
    QVERIFY(quotation->text().startsWith(QLatin1Char('"')) && quotation->text().endsWith(QLatin1Char('"')));
    QVERIFY(!quotation->text().contains(QLatin1Char('\n')));
    QCOMPARE(quotation->font().style(), QFont::StyleItalic);

    QLabel *attribution = label(&about, 4);
    QVERIFY(attribution);
    QVERIFY(attribution->text().startsWith(QLatin1Char('(')) && attribution->text().endsWith(QLatin1Char(')')));
    QCOMPARE(attribution->font().style(), QFont::StyleNormal);
    QCOMPARE(attribution->font().weight(), int(QFont::Normal));

    QDialogButtonBox *buttons = about.findChild<QDialogButtonBox *>();
    QCOMPARE(buttons->buttons().size(), 1);
    QVERIFY(buttons->button(QDialogButtonBox::Ok));
    QVERIFY(!buttons->button(QDialogButtonBox::Ok)->icon().isNull());
}

void tst_About::fixedSize()
{
    QtAbout about(nullptr);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QSize size = about.size();
    QCOMPARE(size, about.sizeHint());
    QCOMPARE(about.minimumSize(), size);
    QCOMPARE(about.maximumSize(), size);

    about.resize(size + QSize(120, 80));
    QCOMPARE(about.size(), size);
    about.resize(size - QSize(40, 20));
    QCOMPARE(about.size(), size);
}

void tst_About::link()
{
    QtAbout about(nullptr);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QLabel *publication = label(&about, 1);
    const QString target = QRegularExpression(QStringLiteral("href=\"([^\"]+)\"")).match(publication->text()).captured(1);

    QTest::mouseClick(publication, Qt::LeftButton, Qt::NoModifier, publication->rect().center());
    QTRY_COMPARE(lUrls, QList<QUrl>{QUrl(target)});
    QVERIFY(about.isVisible());
}

void tst_About::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK") << "OK";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("close box") << "close box";
}

void tst_About::closing()
{
    QFETCH(QString, how);

    QtSettings settings;
    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    QPushButton *aboutButton = Controls(&settings).about;
    QVERIFY(aboutButton);

    QPointer<QWidget> about;
    bool isAbout = false;
    QString title;
    QSize openedAt;
    QSize hint;
    bool closeBox = true;
    ModalDriver driver([&](QWidget *modal) {
        about = modal;
        isAbout = qobject_cast<QtAbout *>(modal);
        title = modal->windowTitle();
        openedAt = modal->size();
        hint = modal->sizeHint();
        if (how == "OK") {
            acceptDialog(modal);
        } else if (how == "Escape") {
            pressEscape(modal);
        } else if (!(closeBox = clickCloseBox(modal))) {
            modal->close();
        }
    });
    // In the program's own event loop: the click returns once the about dialog is closed,
    // and the loop must still be running afterwards, until the settings dialog closes.
    bool running = false;
    const int exitCode = runUntilClosed(&settings, [&] {
        QTest::mouseClick(aboutButton, Qt::LeftButton);
        QTimer::singleShot(0, &settings, [&] {
            running = settings.isVisible();
            settings.close();
        });
    });
    QVERIFY2(closeBox, "the about dialog has no close box to click");
    QCOMPARE(exitCode, 0);
    QVERIFY(running);
    QCOMPARE(title, QStringLiteral("About"));
    QVERIFY(isAbout);
    QCOMPARE(openedAt, hint);
    QVERIFY(about.isNull());
}

QTEST_MAIN(tst_About)
#include "tst_about.moc"
