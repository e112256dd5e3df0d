// The settings file's keys and values, each on its own, against Qt's own QSettings::IniFormat:
// the codec writes a value as Qt does, byte for byte, and reads a key's and a value's text as Qt
// reads them from a file.
#include "inifiles.h"
#include "qvinicodec.h"

#include <QDateTime>
#include <QRect>
#include <QSettings>
#include <QtTest>

class tst_ViniCodec : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void values_data();
    void values();
    void entries_data();
    void entries();

private:
    IniFiles files;
};

namespace {

// The key and value as QSettings has them, with no key for the empty one, which it cannot look up.
QVariantMap entry(const QString &key, const QVariant &value)
{
    return key.isEmpty() ? QVariantMap() : QVariantMap{{key, value}};
}

} // namespace

void tst_ViniCodec::initTestCase()
{
    QVERIFY(files.isValid());
}

void tst_ViniCodec::values_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("text"); // read back as the same text

    QTest::newRow("ASCII") << QVariant("C:/Pictures/flag.png") << true;
    QTest::newRow("empty") << QVariant(QString("")) << true;
    QTest::newRow("e acute") << QVariant(QStringLiteral("/img/\u00e9t\u00e9.png")) << true;
    QTest::newRow("hex digits after escape") << QVariant(QStringLiteral("\u00e91aF\u00e9g")) << true;
    QTest::newRow("euro and emoji") << QVariant(QStringLiteral("\u20ac 5 \U0001F600")) << true;
    QTest::newRow("control chars") << QVariant(QString::fromLatin1("\x01\x02" "7\x1f\x7f" "f")) << true;
    QTest::newRow("NUL") << QVariant(QString::fromLatin1("a\0" "1b", 4)) << true;
    QTest::newRow("named escapes") << QVariant(QString("\a\b\t\n\v\f\r.")) << true;
    QTest::newRow("quotes") << QVariant(QString("say \"hi\" '")) << true;
    QTest::newRow("backslashes") << QVariant(QString("C:\\dir\\x41\\")) << true;
    QTest::newRow("separators") << QVariant(QString("a;b,c=d")) << true;
    QTest::newRow("leading space") << QVariant(QString(" x")) << true;
    QTest::newRow("trailing space") << QVariant(QString("x ")) << true;
    QTest::newRow("blanks only") << QVariant(QString(" \t ")) << true;
    QTest::newRow("tab at the ends") << QVariant(QString("\tx\t")) << true;
    QTest::newRow("at sign") << QVariant(QString("@home")) << true;
    QTest::newRow("double at sign") << QVariant(QString("@@x")) << true;
    QTest::newRow("marker look-alike") << QVariant(QString("@Variant(x)")) << true;
    QTest::newRow("bool") << QVariant(true) << false;
    QTest::newRow("int") << QVariant(-7) << false;
    QTest::newRow("double") << QVariant(2.5) << false;
    QTest::newRow("byte array") << QVariant(QByteArray("\0\xff\\(", 4)) << false;
    QTest::newRow("string list") << QVariant(QStringList{"a", " b", "c,d", "@e"}) << false;
    QTest::newRow("one-item list") << QVariant(QStringList{"x"}) << false;
    QTest::newRow("empty list") << QVariant(QStringList()) << false;
    QTest::newRow("variant list") << QVariant(QVariantList{1, "x", QByteArray("y")}) << false;
    QTest::newRow("invalid") << QVariant() << false;
    QTest::newRow("rect") << QVariant(QRect(1, -2, 3, 4)) << false;
    QTest::newRow("size") << QVariant(QSize(5, 6)) << false;
    QTest::newRow("point") << QVariant(QPoint(7, 8)) << false;
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2020, 2, 29), QTime(12, 0), Qt::UTC)) << false;
    QTest::newRow("binary variant") << QVariant(QVariantMap{{"k", 1}}) << false;
}

void tst_ViniCodec::values()
{
    QFETCH(QVariant, value);
    QFETCH(bool, text);

    const QByteArray byQt = files.writtenBy(QSettings::IniFormat, {{"Key", value}});
    const QByteArray before = native("[General]\nKey=");
    const QByteArray after = native("\n");
    QVERIFY(byQt.startsWith(before));
    QVERIFY(byQt.endsWith(after));
    const QByteArray escaped = byQt.mid(before.size(), byQt.size() - before.size() - after.size());
    QCOMPARE(QvIniCodec::escapedValue(value), escaped);

    const QVariant ours = QvIniCodec::value(escaped, false);
    if (text)
        QCOMPARE(ours.toString(), value.toString());
    const QVariant qt = files.readBy(QSettings::IniFormat, byQt).value("Key");
    if (qt.userType() == ours.userType())
        QCOMPARE(ours, qt);

    // A value this program never decodes still goes back to the file as it was.
    QCOMPARE(QvIniCodec::escapedValue(ours), escaped);
}

// A key's and a value's text as they stand on either side of the '=' in a file.
void tst_ViniCodec::entries_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("key escapes: %20") << QByteArray("a%20b") << QByteArray("1");
    QTest::newRow("key escapes: %U") << QByteArray("%U00e9") << QByteArray("2");
    QTest::newRow("key escapes: backslash") << QByteArray("x\\y") << QByteArray("3");
    QTest::newRow("key escapes: no hex digits") << QByteArray("%zz") << QByteArray("4");
    QTest::newRow("key escapes: one hex digit") << QByteArray("%4") << QByteArray("5");
    QTest::newRow("key escapes: lone %") << QByteArray("%") << QByteArray("6");
    QTest::newRow("key escapes: short %U") << QByteArray("%U12") << QByteArray("7");
    QTest::newRow("key escapes: empty") << QByteArray("") << QByteArray("8");
    QTest::newRow("value escapes: named") << QByteArray("a") << QByteArray("\\a\\b\\f\\n\\r\\t\\v\\\"\\?\\'\\\\\\q");
    QTest::newRow("value escapes: codes") << QByteArray("b") << QByteArray("\\x41\\x1F600z\\101\\0\\x");
    QTest::newRow("value escapes: at the end") << QByteArray("e") << QByteArray("end\\x41");
    QTest::newRow("blanks: around") << QByteArray("a") << QByteArray("  x  ");
    QTest::newRow("blanks: quoted") << QByteArray("b") << QByteArray("\"  x  \"");
    QTest::newRow("blanks: after an escape") << QByteArray("c") << QByteArray("x\\t  ");
    QTest::newRow("blanks: only") << QByteArray("d") << QByteArray(" \t");
    QTest::newRow("blanks: after quotes") << QByteArray("e") << QByteArray("\"\"  ");
    QTest::newRow("blanks: before an escaped line end") << QByteArray("f") << QByteArray("x  \\\n");
    QTest::newRow("quotes: inside") << QByteArray("a") << QByteArray("\"x\"y\"z\"");
    QTest::newRow("lists: two") << QByteArray("a") << QByteArray("x,y");
    QTest::newRow("lists: quoted comma") << QByteArray("b") << QByteArray("x, \"y,z\" , w");
    QTest::newRow("lists: empty items") << QByteArray("c") << QByteArray(",");
    QTest::newRow("lists: double at signs") << QByteArray("d") << QByteArray("@@x,@@y");
    QTest::newRow("lists: invalid item") << QByteArray("e") << QByteArray("@Invalid(),x");
    QTest::newRow("lists: byte array item") << QByteArray("f") << QByteArray("1,@ByteArray(b)");
    QTest::newRow("lists: at signs before a marker") << QByteArray("g") << QByteArray("@@@x,@@y,@Invalid()");
    QTest::newRow("lists: at signs before a string marker") << QByteArray("h") << QByteArray("@@@, @String(\\0)");
    QTest::newRow("markers: double at sign") << QByteArray("a") << QByteArray("@@x");
    QTest::newRow("markers: string") << QByteArray("b") << QByteArray("@String(x\\0y)");
    QTest::newRow("markers: byte array") << QByteArray("c") << QByteArray("@ByteArray(\\xff\\x100)");
    QTest::newRow("markers: invalid") << QByteArray("d") << QByteArray("@Invalid()");
    QTest::newRow("markers: unknown") << QByteArray("e") << QByteArray("@Unknown(x)");
    QTest::newRow("markers: unclosed") << QByteArray("f") << QByteArray("@String(");
    QTest::newRow("markers: at sign only") << QByteArray("g") << QByteArray("@");
    QTest::newRow("raw Latin-1: value") << QByteArray("a") << QByteArray("caf\xe9");
    QTest::newRow("raw Latin-1: key") << QByteArray("\xe9") << QByteArray("2");
    QTest::newRow("long escapes: hex") << QByteArray("a") << QByteArray("\\x123456789abcdef0123");
    QTest::newRow("long escapes: octal") << QByteArray("b") << QByteArray("\\777777777777");
}

void tst_ViniCodec::entries()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);

    // No line end after the value: one that ends in an escape would take it in.
    const QVariantMap qt = files.readBy(QSettings::IniFormat, "[General]\n" + key + '=' + value);
    const QString ourKey = QvIniCodec::key(key);
    const QVariant ourValue = QvIniCodec::value(value, false);
    QCOMPARE(dump(entry(ourKey, ourValue)), dump(qt));
    // What it writes back Qt reads the same way.
    const QByteArray rewritten =
        "[General]\n" + QvIniCodec::escapedKey(ourKey) + '=' + QvIniCodec::escapedValue(ourValue) + '\n';
    QCOMPARE(dump(files.readBy(QSettings::IniFormat, rewritten)), dump(entry(ourKey, ourValue)));
}

QTEST_GUILESS_MAIN(tst_ViniCodec)
#include "tst_vinicodec.moc"
