// The settings file's INI files against Qt's own QSettings::IniFormat: their lines, comments and
// sections read alike, and a rewrite that keeps the file's order and spelling.
#include "filebytes.h"
#include "inifiles.h"
#include "qviniformat.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QSettings>
#include <QtTest>

class tst_ViniFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parsing_data();
    void parsing();
    void garbage();
    void settles_data();
    void settles();
    void order();
    void keyCase();

private:
    IniFiles files;
};

namespace {

// A literal with the NUL bytes inside it.
template <int N>
QByteArray raw(const char (&bytes)[N])
{
    return QByteArray(bytes, N - 1);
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
    QVERIFY(files.isValid());
    QVERIFY(QvIniFormat::format() != QSettings::InvalidFormat);
    QCOMPARE(QvIniFormat::format(), QvIniFormat::format());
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
    QTest::newRow("duplicate keys") << QByteArray("a=1\na=2\nb=3\n[s]\na=4\n");
    QTest::newRow("escaped line ends") << QByteArray("c=\\\nd=x\\\n  y\n");
    QTest::newRow("unclosed quote") << QByteArray("b=\"unclosed\nc=3\nd=\"q\"  ,  r \n");
    QTest::newRow("UTF-8 BOM") << QByteArray("\xEF\xBB\xBF" "[General]\na=caf\xc3\xa9\nb=\\xe9\n");
    QTest::newRow("NUL bytes") << raw("a=x\0y\nb\0c=2\n[s\0t]\nd=\0\n");
}

void tst_ViniFormat::parsing()
{
    QFETCH(QByteArray, file);
    const QVariantMap qt = files.readBy(QSettings::IniFormat, file);
    QCOMPARE(dump(files.readBy(QvIniFormat::format(), file)), dump(qt));
    // What it writes back Qt reads the same way.
    const QByteArray rewritten = files.writtenBy(QvIniFormat::format(), {{"Added", "1"}}, file);
    QCOMPARE(dump(files.readBy(QSettings::IniFormat, rewritten)), dump(files.readBy(QvIniFormat::format(), rewritten)));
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
        const QVariantMap ours = files.readBy(QvIniFormat::format(), file);
        QCOMPARE(dump(withoutCaseTwins(ours)), dump(withoutCaseTwins(files.readBy(QSettings::IniFormat, file))));

        const QByteArray rewritten = files.writtenBy(QvIniFormat::format(), {{"Added", "1"}}, file);
        const QVariantMap reread = files.readBy(QvIniFormat::format(), rewritten);
        QCOMPARE(dump(withoutCaseTwins(files.readBy(QSettings::IniFormat, rewritten))), dump(withoutCaseTwins(reread)));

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
        QCOMPARE(files.writtenBy(QvIniFormat::format(), {{"Added", "1"}}, rewritten), rewritten);
    }
    QVERIFY2(iKept > 100, qPrintable(QString::number(iKept)));
}

// Files whose keys QSettings reads but cannot address ("/a", "a//b", "a/"): the first save
// writes them as the keys it addresses, and a second save leaves the file as it is.
void tst_ViniFormat::settles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");

    QTest::newRow("damaged section header")
        << raw("[General]\nFilename=a.png\n[\\bar=@Variant(\0\0)\nk=1\n")
        << raw("[General]\nFilename=\nUseCamera=false\nContour=false\nContourColor=#00ff00\nContourTolerance=25\n\n"
               "[bar%3D%40Variant%28%00%00%29]\nk=1\n");
    QTest::newRow("escaped line end before a key")
        << QByteArray("c=\n\\\nd\\,=x  y\n")
        << QByteArray("[General]\nc=\nFilename=\nUseCamera=false\nContour=false\nContourColor=#00ff00\n"
                      "ContourTolerance=25\n\n[%0Ad]\n%2C=x  y\n");
    QTest::newRow("slashes around a section")
        << QByteArray("[\\\\a\\\\b\\]\nk=1\n\\c=2\n=3\n")
        << QByteArray("[a]\nb\\k=1\nb\\c=2\nb=3\n\n[General]\nFilename=\nUseCamera=false\nContour=false\n"
                      "ContourColor=#00ff00\nContourTolerance=25\n");
    QTest::newRow("a key QSettings finds beside one it cannot")
        << QByteArray("[General]\n\\Contour=true\nContour=false\n\\\\x=1\n[x]\n=2\n")
        << QByteArray("[General]\nContour=false\nx=1\nFilename=\nUseCamera=false\nContourColor=#00ff00\n"
                      "ContourTolerance=25\n");
}

void tst_ViniFormat::settles()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    const QVariantMap flag = {{"Filename", ""},
                              {"UseCamera", false},
                              {"Contour", false},
                              {"ContourColor", "#00ff00"},
                              {"ContourTolerance", 25}};
    const QByteArray first = files.writtenBy(QvIniFormat::format(), flag, file);
    QCOMPARE(first, native(saved));
    QCOMPARE(files.writtenBy(QvIniFormat::format(), flag, first), first);
    QCOMPARE(dump(files.readBy(QSettings::IniFormat, first)), dump(files.readBy(QvIniFormat::format(), first)));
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
    QCOMPARE(files.writtenBy(QvIniFormat::format(), values, before),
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
    QCOMPARE(files.writtenBy(QvIniFormat::format(), values),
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
    const QString path = files.freshPath();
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
