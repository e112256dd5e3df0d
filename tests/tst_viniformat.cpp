// The settings file's INI dialect against Qt's own QSettings::IniFormat: files that one
// writes the other reads alike, byte for byte where both write.
#include "filebytes.h"
#include "qviniformat.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class tst_ViniFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void values_data();
    void values();
    void parsing_data();
    void parsing();
    void garbage();
    void order();
    void keyCase();

private:
    // Every file gets a name of its own: QSettings caches what it read under the file name.
    QString freshPath();
    QByteArray writtenBy(QSettings::Format format, const QVariantMap &values, const QByteArray &before = QByteArray());
    QVariantMap readBy(QSettings::Format format, const QByteArray &contents);

    QTemporaryDir directory;
    int iFiles = 0;
};

namespace {

// A literal with the NUL bytes inside it.
template <int N>
QByteArray raw(const char (&bytes)[N])
{
    return QByteArray(bytes, N - 1);
}

// Maps compared as text, so that a failure shows them. A list with an item in the
// "@String()" form reads back as a variant list, with QSettings' own reader too.
QString dump(QVariantMap map)
{
    for (QVariant &value : map) {
        const QVariantList items = value.toList();
        if (value.userType() == QMetaType::QVariantList
            && std::all_of(items.cbegin(), items.cend(),
                           [](const QVariant &item) { return item.userType() == QMetaType::QString; }))
            value = value.toStringList();
    }
    QString text;
    QDebug(&text) << map;
    return text;
}

// Expected file text with the line ends this platform writes.
QByteArray native(QByteArray text)
{
#ifdef Q_OS_WIN
    text.replace("\n", "\r\n");
#endif
    return text;
}

// The keys that differ from every other key in more than letter case, for comparing
// with Qt's reader, which tells such keys apart on this platform.
QVariantMap withoutCaseTwins(QVariantMap map)
{
    QHash<QString, int> count;
    for (const QString &key : map.keys())
        ++count[key.toLower()];
    for (const QString &key : map.keys()) {
        if (count.value(key.toLower()) > 1)
            map.remove(key);
    }
    return map;
}

} // namespace

void tst_ViniFormat::initTestCase()
{
    QVERIFY(directory.isValid());
    QVERIFY(QvIniFormat::format() != QSettings::InvalidFormat);
    QCOMPARE(QvIniFormat::format(), QvIniFormat::format());
}

QString tst_ViniFormat::freshPath()
{
    return directory.filePath(QStringLiteral("file%1.ini").arg(++iFiles));
}

QByteArray tst_ViniFormat::writtenBy(QSettings::Format format, const QVariantMap &values, const QByteArray &before)
{
    const QString path = freshPath();
    if (!before.isNull() && !store(path, before))
        return "(not stored)";
    {
        QSettings settings(path, format);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings.setValue(it.key(), it.value());
    }
    return contents(path);
}

QVariantMap tst_ViniFormat::readBy(QSettings::Format format, const QByteArray &bytes)
{
    const QString path = freshPath();
    QVariantMap map;
    if (!store(path, bytes))
        return map;
    QSettings settings(path, format);
    for (const QString &key : settings.allKeys()) {
        if (!key.isEmpty()) // no value() for it
            map.insert(key, settings.value(key));
    }
    return map;
}

void tst_ViniFormat::values_data()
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

void tst_ViniFormat::values()
{
    QFETCH(QVariant, value);
    QFETCH(bool, text);

    const QByteArray byQt = writtenBy(QSettings::IniFormat, {{"Key", value}});
    QVERIFY(byQt.startsWith(native("[General]\nKey=")));
    QCOMPARE(writtenBy(QvIniFormat::format(), {{"Key", value}}), byQt);

    const QVariantMap ours = readBy(QvIniFormat::format(), byQt);
    if (text)
        QCOMPARE(ours.value("Key").toString(), value.toString());
    const QVariant qt = readBy(QSettings::IniFormat, byQt).value("Key");
    if (qt.userType() == ours.value("Key").userType())
        QCOMPARE(ours.value("Key"), qt);

    // A value this program never decodes still goes back to the file as it was.
    QCOMPARE(writtenBy(QvIniFormat::format(), {{"Other", 1}}, byQt), byQt + native("Other=1\n"));
}

void tst_ViniFormat::parsing_data()
{
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no section") << QByteArray("a=1\nb = 2 \n");
    QTest::newRow("CR LF") << QByteArray("[General]\r\na=1\r\nb=\"x\r\ny\"\r\n[s]\r\nc=3\r\n");
    QTest::newRow("lone CR") << QByteArray("[General]\ra=1\rb=2\r");
    QTest::newRow("no final line end") << QByteArray("a=1\nb=2");
    QTest::newRow("comments") << QByteArray("; c=1\n  ;d=2\na=1 ; e=3\n#f=4\n# g\nb=\"x;y\";z\n");
    QTest::newRow("lines without =") << QByteArray("junk\na=1\n[s]\nmore junk\nb=2\n");
    QTest::newRow("sections") << QByteArray("[s]\na=1\n[t]\nb=2\n[s]\nc=3\n[General]\nd=4\n[%General]\ne=5\n");
    QTest::newRow("general in any case") << QByteArray("[GENERAL]\na=1\n[%gEnErAl]\nb=2\n");
    QTest::newRow("odd section lines") << QByteArray("[ s ] x\na=1\n[unclosed\nb=2\n[]\nc=3\n[a%2Fb]\nd=4\n");
    QTest::newRow("key escapes") << QByteArray("a%20b=1\n%U00e9=2\nx\\y=3\n%zz=4\n%4=5\n%=6\n%U12=7\n=8\n");
    QTest::newRow("duplicate keys") << QByteArray("a=1\na=2\nb=3\n[s]\na=4\n");
    QTest::newRow("value escapes") << QByteArray("a=\\a\\b\\f\\n\\r\\t\\v\\\"\\?\\'\\\\\\q\nb=\\x41\\x1F600z\\101\\0\\x\nc=\\\nd=x\\\n  y\ne=end\\x41\n");
    QTest::newRow("blanks") << QByteArray("a=  x  \nb=\"  x  \"\nc=x\\t  \nd= \t\ne=\"\"  \nf=x  \\\n");
    QTest::newRow("quotes") << QByteArray("a=\"x\"y\"z\"\nb=\"unclosed\nc=3\nd=\"q\"  ,  r \n");
    QTest::newRow("lists") << QByteArray("a=x,y\nb=x, \"y,z\" , w\nc=,\nd=@@x,@@y\ne=@Invalid(),x\nf=1,@ByteArray(b)\n");
    QTest::newRow("markers") << QByteArray("a=@@x\nb=@String(x\\0y)\nc=@ByteArray(\\xff\\x100)\nd=@Invalid()\ne=@Unknown(x)\nf=@String(\ng=@\n");
    QTest::newRow("raw Latin-1") << QByteArray("a=caf\xe9\n\xe9=2\n");
    QTest::newRow("UTF-8 BOM") << QByteArray("\xEF\xBB\xBF" "[General]\na=caf\xc3\xa9\nb=\\xe9\n");
    QTest::newRow("NUL bytes") << raw("a=x\0y\nb\0c=2\n[s\0t]\nd=\0\n");
    QTest::newRow("long escapes") << QByteArray("a=\\x123456789abcdef0123\nb=\\777777777777\n");
}

void tst_ViniFormat::parsing()
{
    QFETCH(QByteArray, file);
    const QVariantMap qt = readBy(QSettings::IniFormat, file);
    QCOMPARE(dump(readBy(QvIniFormat::format(), file)), dump(qt));
    // What it writes back Qt reads the same way.
    const QByteArray rewritten = writtenBy(QvIniFormat::format(), {{"Added", "1"}}, file);
    QCOMPARE(dump(readBy(QSettings::IniFormat, rewritten)), dump(readBy(QvIniFormat::format(), rewritten)));
    QVERIFY(rewritten.contains(native("Added=1\n")));
}

// Random files from the dialect's special characters, read alike by both readers, and
// rewritten into files that read back the same.
void tst_ViniFormat::garbage()
{
    // Raw Latin-1 letters in lower case only: Qt for Windows cannot find a key again that holds a
    // raw upper-case one.
    const QByteArrayList tokens = {"a",   "b",  "k",     "x",      "1",      "f",   "=",  "=",     " ",
                                   "\t",  "\"", "\\",    ";",      ",",      "[",   "]",  "\n",    "\n",
                                   "\r\n", "\r", "%",     "%2",     "%U00e9", "\\x", "\\0", "\xff",  "\xe9",
                                   raw("\0"), "#", "@@",  "general", "%General", "/"};
    QRandomGenerator random(20240607);
    int iKept = 0;
    for (int i = 0; i < 300; ++i) {
        QByteArray file;
        const int count = random.bounded(1, 400);
        for (int j = 0; j < count; ++j)
            file += tokens.at(random.bounded(tokens.size()));
        const QVariantMap ours = readBy(QvIniFormat::format(), file);
        QCOMPARE(dump(withoutCaseTwins(ours)), dump(withoutCaseTwins(readBy(QSettings::IniFormat, file))));

        const QByteArray rewritten = writtenBy(QvIniFormat::format(), {{"Added", "1"}}, file);
        const QVariantMap reread = readBy(QvIniFormat::format(), rewritten);
        QCOMPARE(dump(withoutCaseTwins(readBy(QSettings::IniFormat, rewritten))), dump(withoutCaseTwins(reread)));

        // Keys that QSettings cannot address ("/a", "a//b") move on a rewrite, with its own writer too;
        // the others keep their values, and a second rewrite changes nothing.
        const QStringList keys = ours.keys();
        if (std::any_of(keys.cbegin(), keys.cend(), [](const QString &key) {
                return key.startsWith('/') || key.endsWith('/') || key.contains("//");
            }))
            continue;
        ++iKept;
        QVariantMap expected = ours;
        expected.insert("Added", "1");
        QCOMPARE(dump(reread), dump(expected));
        QCOMPARE(writtenBy(QvIniFormat::format(), {{"Added", "1"}}, rewritten), rewritten);
    }
    QVERIFY2(iKept > 100, qPrintable(QString::number(iKept)));
}

void tst_ViniFormat::order()
{
    const QByteArray before = "; comment\r\n"
                              "[Window]\r\n"
                              "width=640\r\n"
                              "Height=480\r\n"
                              "\r\n"
                              "[General]\r\n"
                              "Zeta=1\r\n"
                              "contourtolerance=7\r\n"
                              "Alpha=2\r\n";
    QVariantMap values;
    values.insert("ContourTolerance", 9);
    values.insert("ContourColor", "#ff0000");
    values.insert("UseCamera", true);
    values.insert("Filename", "");
    values.insert("Beta", "b");
    values.insert("Window/Depth", 24);
    values.insert("WINDOW/WIDTH", 800);
    values.insert("Audio/Volume", 3);
    QCOMPARE(writtenBy(QvIniFormat::format(), values, before),
             native("[Window]\n"
                        "width=800\n"
                        "Height=480\n"
                        "Depth=24\n"
                        "\n"
                        "[General]\n"
                        "Zeta=1\n"
                        "contourtolerance=9\n"
                        "Alpha=2\n"
                        "Filename=\n"
                        "UseCamera=true\n"
                        "ContourColor=#ff0000\n"
                        "Beta=b\n"
                        "\n"
                        "[Audio]\n"
                        "Volume=3\n"));
    // A new file holds the flag settings first, in their order.
    values.remove("WINDOW/WIDTH");
    QCOMPARE(writtenBy(QvIniFormat::format(), values),
             native("[General]\n"
                        "Filename=\n"
                        "UseCamera=true\n"
                        "ContourColor=#ff0000\n"
                        "ContourTolerance=9\n"
                        "Beta=b\n"
                        "\n"
                        "[Audio]\n"
                        "Volume=3\n"
                        "\n"
                        "[Window]\n"
                        "Depth=24\n"));
}

void tst_ViniFormat::keyCase()
{
    const QString path = freshPath();
    QVERIFY(store(path, "[General]\nfilename=a\nOther=1\nFILENAME=b\nother=2\n"));
    {
        QSettings settings(path, QvIniFormat::format());
        QCOMPARE(settings.value("Filename").toString(), QString("b"));
        QCOMPARE(settings.value("Other").toInt(), 2);
        QCOMPARE(settings.allKeys(), (QStringList{"Filename", "Other"}));
        settings.setValue("Filename", "c");
        settings.setValue("OTHER", 3);
    }
    QCOMPARE(contents(path), native("[General]\nfilename=c\nOther=3\n"));

    // The codec on its own, as QSettings calls it.
    QBuffer buffer;
    buffer.setData("usecamera=true\n");
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QSettings::SettingsMap map;
    QVERIFY(QvIniFormat::read(buffer, map));
    QCOMPARE(map, (QSettings::SettingsMap{{"UseCamera", "true"}}));
}

QTEST_GUILESS_MAIN(tst_ViniFormat)
#include "tst_viniformat.moc"
