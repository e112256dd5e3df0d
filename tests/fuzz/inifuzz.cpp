// libFuzzer's input as a settings file: read, saved as the program saves it (its five flag
// settings set to what it read), read and saved again. Any input that reads must save, keep the
// five settings and every other key QSettings can find, and settle after its first save. The
// bytes also go to the codec's key and value readers on their own, whose results must survive
// being written and read again.
#include "qvinicodec.h"
#include "qviniformat.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The five settings converted as the flag view converts them when it loads them.
struct FlagSettings
{
    QString sFilename;
    bool bUseCamera;
    bool bContour;
    QString sContourColor;
    int iContourTolerance;

    explicit FlagSettings(const QSettings::SettingsMap &map)
        : sFilename(map.value(QStringLiteral("Filename")).toString()),
          bUseCamera(map.value(QStringLiteral("UseCamera")).toBool()),
          bContour(map.value(QStringLiteral("Contour")).toBool()),
          sContourColor(map.value(QStringLiteral("ContourColor")).toString()),
          iContourTolerance(map.value(QStringLiteral("ContourTolerance")).toInt())
    {
    }

    bool operator==(const FlagSettings &other) const
    {
        return sFilename == other.sFilename && bUseCamera == other.bUseCamera && bContour == other.bContour
            && sContourColor == other.sContourColor && iContourTolerance == other.iContourTolerance;
    }

    // What QSettings hands the writer after the view's saveSettings sets the five keys.
    void setInto(QSettings::SettingsMap &map) const
    {
        map.insert(QStringLiteral("Filename"), sFilename);
        map.insert(QStringLiteral("UseCamera"), bUseCamera);
        map.insert(QStringLiteral("Contour"), bContour);
        map.insert(QStringLiteral("ContourColor"), sContourColor);
        map.insert(QStringLiteral("ContourTolerance"), iContourTolerance);
    }
};

// The bytes with line ends kept and every other byte outside printable ASCII as \xHH.
QByteArray shown(const QByteArray &bytes)
{
    QByteArray text;
    for (const char ch : bytes) {
        if (ch == '\n' || (ch >= ' ' && ch <= '~'))
            text += ch;
        else
            text += "\\x" + QByteArray::number(uchar(ch), 16).rightJustified(2, '0');
    }
    return text;
}

[[noreturn]] void fail(const char *pcWhat, const QByteArray &a = QByteArray(), const QByteArray &b = QByteArray())
{
    std::fprintf(stderr, "inifuzz: %s\n", pcWhat);
    for (const QByteArray &bytes : {a, b}) {
        if (!bytes.isNull())
            std::fprintf(stderr, "----\n%s\n", shown(bytes).constData());
    }
    std::abort();
}

// Whether QSettings finds the key again: it takes away a '/' at either end and a doubled one.
bool isAddressed(const QString &sKey)
{
    return !sKey.startsWith(QLatin1Char('/')) && !sKey.endsWith(QLatin1Char('/'))
        && !sKey.contains(QLatin1String("//"));
}

bool readFile(const QByteArray &bytes, QSettings::SettingsMap &map)
{
    QBuffer buffer;
    buffer.setData(bytes);
    return buffer.open(QIODevice::ReadOnly) && QvIniFormat::read(buffer, map);
}

// Saves the map over a file that holds the bytes. The writer reads the file it replaces by the
// device's name before it writes a byte, as it does behind QSettings' QSaveFile; writing in
// place spares the temporary file, its rename and its flush to disk at every input.
QByteArray saved(const QString &sPath, const QByteArray &before, const QSettings::SettingsMap &map)
{
    QFile file(sPath);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate) || file.write(before) != before.size())
        fail("cannot store the input");
    file.close();
    if (!file.open(QIODevice::ReadWrite) || !QvIniFormat::write(file, map) || !file.resize(file.pos()))
        return QByteArray();
    file.seek(0);
    return file.readAll();
}

void checkCodec(const QByteArray &bytes)
{
    const QString sKey = QvIniCodec::key(bytes);
    if (QvIniCodec::key(QvIniCodec::escapedKey(sKey)) != sKey)
        fail("a key reads back otherwise", bytes, QvIniCodec::escapedKey(sKey));
    for (const bool bUtf8 : {false, true}) {
        const QByteArray escaped = QvIniCodec::escapedValue(QvIniCodec::value(bytes, bUtf8));
        if (QvIniCodec::escapedValue(QvIniCodec::value(escaped, bUtf8)) != escaped)
            fail("a value reads back otherwise", bytes, escaped);
    }
}

void checkFile(const QByteArray &bytes)
{
    // In memory where there is a tmpfs: a file system on disk may flush a file rewritten in
    // place when it is closed, which would slow every input down to the disk's pace.
    static QTemporaryDir directory(QDir(QStringLiteral("/dev/shm")).exists()
                                       ? QStringLiteral("/dev/shm/inifuzz-XXXXXX")
                                       : QDir::tempPath() + QStringLiteral("/inifuzz-XXXXXX"));
    if (!directory.isValid())
        fail("no temporary folder");
    const QString sPath = directory.filePath(QStringLiteral("Vexilo.ini"));

    QSettings::SettingsMap map;
    if (!readFile(bytes, map))
        return;
    const FlagSettings settings(map);
    settings.setInto(map);
    const QByteArray first = saved(sPath, bytes, map);
    if (first.isNull())
        fail("a file that reads does not save", bytes);

    QSettings::SettingsMap reread;
    if (!readFile(first, reread))
        fail("a saved file does not read", first);
    if (!(FlagSettings(reread) == settings))
        fail("the flag settings change in a save", bytes, first);
    QHash<QString, QByteArray> hSaved;
    for (auto it = reread.cbegin(); it != reread.cend(); ++it)
        hSaved.insert(it.key().toLower(), QvIniCodec::escapedValue(it.value()));
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (isAddressed(it.key()) && hSaved.value(it.key().toLower()) != QvIniCodec::escapedValue(it.value()))
            fail("a key QSettings finds loses its value in a save", bytes, first);
    }
    settings.setInto(reread);
    const QByteArray second = saved(sPath, first, reread);
    if (second != first)
        fail("a saved file changes when saved again", first, second);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t iSize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(pData), int(iSize));
    checkCodec(bytes);
    checkFile(bytes);
    return 0;
}
