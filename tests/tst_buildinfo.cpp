// The build date read from the compiler's date text, and the wording of the build and
// platform lines, for any build date and any today.
#include "buildinfo.h"

#include <QSysInfo>
#include <QThread>
#include <QtTest>

// Qt Test runs parse and line once for each row that their _data slots add; compiled and platform
// have no table and run once.
class tst_BuildInfo : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void compiled();
    void line_data();
    void line();
    void platform();
};

void tst_BuildInfo::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    // The compiler's date text pads a one-digit day with a space, so the two spaces here are the
    // usual form.
    QTest::newRow("one-digit day") << "Nov  4 2020" << QDate(2020, 11, 4);
    QTest::newRow("Christmas 2019") << "Dec 25 2019" << QDate(2019, 12, 25);
    QTest::newRow("first month") << "Jan  1 2000" << QDate(2000, 1, 1);
    QTest::newRow("leap day") << "Feb 29 2024" << QDate(2024, 2, 29);
    QTest::newRow("single spaces") << "Sep 9 2031" << QDate(2031, 9, 9);
    // From this row on, the null date stands for text that must be refused, be it an impossible
    // day, a wrong month name or a missing part.
    QTest::newRow("no leap day") << "Feb 29 2023" << QDate();
    QTest::newRow("31 April") << "Apr 31 2021" << QDate();
    QTest::newRow("lower-case month") << "nov  4 2020" << QDate();
    QTest::newRow("German month") << "Okt  4 2020" << QDate();
    QTest::newRow("day not a number") << "Nov  x 2020" << QDate();
    QTest::newRow("no year") << "Nov  4" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void tst_BuildInfo::parse()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const QDate parsed = buildDate(text);
    // Comparing nullness first makes a refused text fail as soon as any date comes back for it.
    QCOMPARE(parsed.isNull(), date.isNull());
    if (!date.isNull())
        QCOMPARE(parsed, date);
}

void tst_BuildInfo::compiled()
{
    // The compiler's own date text reads as a real date, not after today.
    const QDate date = buildDate();
    QVERIFY(date.isValid());
    QVERIFY(date <= QDate::currentDate());
    // A year misread as 20 or 1920 would pass both checks above and fails only here.
    QVERIFY(date.year() >= 2020);
}

void tst_BuildInfo::line_data()
{
    QTest::addColumn<QDate>("build");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("line");
    const QDate november(2020, 11, 4);
    QTest::newRow("today") << november << november << "Built today, Wednesday, 4 November 2020";
    QTest::newRow("yesterday") << november << november.addDays(1) << "Built yesterday, Wednesday, 4 November 2020";
    QTest::newRow("two days") << november << november.addDays(2) << "Built on Wednesday, 4 November 2020, 2 days ago";
    QTest::newRow("a year") << november << november.addDays(365) << "Built on Wednesday, 4 November 2020, 365 days ago";
    // A today before the build date keeps the general wording with a negative count; only
    // differences of 0 and 1 have words of their own.
    QTest::newRow("clock a day early") << november << november.addDays(-1) << "Built on Wednesday, 4 November 2020, -1 days ago";
    QTest::newRow("clock three days early") << november << november.addDays(-3) << "Built on Wednesday, 4 November 2020, -3 days ago";
    QTest::newRow("Christmas") << QDate(2019, 12, 25) << QDate(2019, 12, 25) << "Built today, Wednesday, 25 December 2019";
    // Six days are left in December after the 25th and five follow in January, which makes 11.
    QTest::newRow("across a year") << QDate(2019, 12, 25) << QDate(2020, 1, 5) << "Built on Wednesday, 25 December 2019, 11 days ago";
    QTest::newRow("unknown build date") << QDate() << november << "Build date unknown";
}

void tst_BuildInfo::line()
{
    QFETCH(QDate, build);
    QFETCH(QDate, today);
    QFETCH(QString, line);
    // Today is passed in, so the rows give the same result on whatever day the test runs.
    QCOMPARE(buildLine(build, today), line);
}

void tst_BuildInfo::platform()
{
    QCOMPARE(platformLine(), QStringLiteral("Running on %1 using %2 threads")
                                 .arg(QSysInfo::prettyProductName())
                                 .arg(QThread::idealThreadCount()));
    // An empty product name would stand on both sides of the comparison above and go unnoticed.
    QVERIFY(!QSysInfo::prettyProductName().isEmpty());
}

int main(int argc, char *argv[])
{
    // Weekday and month names follow the system locale; the expected lines are English.
    qputenv("LC_ALL", "C");
    // The variable is set before the application object exists, so that the locale is not read
    // from the old environment first.
    QCoreApplication app(argc, argv);
    tst_BuildInfo test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_buildinfo.moc"
