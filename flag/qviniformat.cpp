#include "qviniformat.h"
#include "qvinicodec.h"

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QLockFile>
#include <QString>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

#ifdef Q_OS_WIN
const char acEol[] = "\r\n";
#else
const char acEol[] = "\n";
#endif

// The flag settings in the spelling and order a new file gets them.
const char *const aacKeyOrder[] = {"Filename", "UseCamera", "Contour", "ContourColor", "ContourTolerance"};

struct Entry
{
    QString sKey; // with "section/" in front, spelled as in the file
    QVariant vValue;
};

int keyOrderIndex(const QString &sKey)
{
    for (int i = 0; i < int(sizeof(aacKeyOrder) / sizeof(*aacKeyOrder)); ++i) {
        if (sKey.compare(QLatin1String(aacKeyOrder[i]), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The spelling QSettings is given for a key: the program's own for the flag settings,
// so that value("Filename") finds "filename=".
QString handedSpelling(const QString &sKey)
{
    const int i = keyOrderIndex(sKey);
    return i < 0 ? sKey : QString::fromLatin1(aacKeyOrder[i]);
}

// The key as QSettings addresses it: no '/' at either end and none doubled. A file can hold
// others (keys under "[\a]", a line "\b=1", "=1" in a section), which QSettings reads as they
// stand but cannot find again. Written as they stand, "/a/b" would go to [General] as "a\b",
// which reads back as "a/b", for [a] at the next save: the file would change again.
QString addressedKey(const QString &sKey)
{
    QString sAddressed;
    sAddressed.reserve(sKey.size());
    for (const QChar c : sKey) {
        if (c != QLatin1Char('/') || (!sAddressed.isEmpty() && !sAddressed.endsWith(QLatin1Char('/'))))
            sAddressed += c;
    }
    if (sAddressed.endsWith(QLatin1Char('/')))
        sAddressed.chop(1);
    return sAddressed;
}

bool isSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

bool isSpecial(char ch)
{
    return ch == '\n' || ch == '\r' || ch == '"' || ch == ';' || ch == '=' || ch == '\\';
}

// A line of the file: where it starts, how long it is, where its first '=' outside quotes
// stands (-1 for none).
struct LineSpan
{
    int iStart = 0;
    int iLength = 0;
    int iEquals = -1;
};

// Where the line that starts at span.iStart ends, as QSettings reads it: quotes and an escaped
// line end carry it over line ends, and ';' outside quotes ends it. Line ends and a comment line
// (one that starts with ';') right at the start are passed over, moving span.iStart behind them.
int lineEnd(const QByteArray &data, LineSpan &span)
{
    const int iSize = data.size();
    bool bInQuotes = false;
    int i = span.iStart;
    for (;;) {
        while (i < iSize && !isSpecial(data.at(i)))
            ++i;
        if (i == iSize)
            return i;
        const char ch = data.at(i);
        const bool bAtStart = i == span.iStart;
        ++i;
        if (ch == '=') {
            if (!bInQuotes && span.iEquals == -1)
                span.iEquals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (bAtStart)
                span.iStart = i;
            else if (!bInQuotes)
                return i - 1;
        } else if (ch == '\\') {
            if (i < iSize) {
                const char chEscaped = data.at(i++);
                if (i < iSize) {
                    const char chNext = data.at(i);
                    if ((chEscaped == '\n' && chNext == '\r') || (chEscaped == '\r' && chNext == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            bInQuotes = !bInQuotes;
        } else if (bAtStart) { // ';' starting a comment line
            while (i < iSize && data.at(i) != '\n' && data.at(i) != '\r')
                ++i;
            while (i < iSize && isSpace(data.at(i)))
                ++i;
            span.iStart = i;
        } else if (!bInQuotes) { // ';' ending the line
            return i - 1;
        }
    }
}

// The next line from iPos on, blanks before it passed over; false at the end of the data.
bool readLine(const QByteArray &data, int &iPos, LineSpan &span)
{
    span.iStart = iPos;
    while (span.iStart < data.size() && isSpace(data.at(span.iStart)))
        ++span.iStart;
    span.iEquals = -1;
    iPos = lineEnd(data, span);
    span.iLength = iPos - span.iStart;
    return span.iLength > 0;
}

// Every key line of the file in its order, with the section it stands in.
QVector<Entry> parse(const QByteArray &data)
{
    QVector<Entry> vEntries;
    int iPos = 0;
    bool bUtf8 = false;
    if (data.startsWith("\xEF\xBB\xBF")) {
        bUtf8 = true;
        iPos = 3;
    }
    QString sSection;
    LineSpan line;
    while (readLine(data, iPos, line)) {
        if (data.at(line.iStart) == '[') {
            const char *pLine = data.constData() + line.iStart;
            const char *pClose = static_cast<const char *>(std::memchr(pLine, ']', size_t(line.iLength)));
            const QByteArray name =
                QByteArray(pLine + 1, pClose ? int(pClose - pLine) - 1 : line.iLength - 1).trimmed();
            sSection.clear();
            if (name.compare("general", Qt::CaseInsensitive) != 0) {
                if (name.compare("%general", Qt::CaseInsensitive) == 0)
                    sSection = QString::fromLatin1(name.mid(1));
                else
                    sSection = QvIniCodec::key(name);
                sSection += QLatin1Char('/');
            }
            continue;
        }
        if (line.iEquals < 0)
            continue;
        int iKeyEnd = line.iEquals;
        while (iKeyEnd > line.iStart && (data.at(iKeyEnd - 1) == ' ' || data.at(iKeyEnd - 1) == '\t'))
            --iKeyEnd;
        const int iValueStart = line.iEquals + 1;
        vEntries.append({sSection + QvIniCodec::key(data.mid(line.iStart, iKeyEnd - line.iStart)),
                         QvIniCodec::value(data.mid(iValueStart, line.iStart + line.iLength - iValueStart), bUtf8)});
    }
    return vEntries;
}

struct Line
{
    QString sKey;
    QVariant vValue;
    qint64 iRank;
    bool bAddressed; // its map key was the one QSettings finds
};

struct Section
{
    QString sName;
    qint64 iRank;
    QVector<Line> vLines;
    QHash<QString, int> hLines; // lower-case key → index in vLines
};

} // namespace

QSettings::Format QvIniFormat::format()
{
    // Key case is handled by read() and write() themselves, so it is the same on every
    // platform: on Linux, Qt compares keys with case whatever a format registers.
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("ini"), &QvIniFormat::read, &QvIniFormat::write, Qt::CaseSensitive);
    return format;
}

bool QvIniFormat::canLock(const QString &sFile)
{
    // The lock file name is the one QSettings uses; a stale lock is cleared here as there. A
    // lock that is not a regular file is never taken: QLockFile's check for a stale lock would
    // open a FIFO and wait for a writer without end.
    const QString sLock = sFile + QStringLiteral(".lock");
    const QFileInfo lockInfo(sLock);
    if (lockInfo.exists() && !lockInfo.isFile())
        return false;
    QLockFile lock(sLock);
    return lock.tryLock(5000);
}

bool QvIniFormat::read(QIODevice &device, QSettings::SettingsMap &map)
{
    // Keys that differ only in case are one key: the first spelling, the last value.
    QHash<QString, QString> hSpelling;
    for (const Entry &entry : parse(device.readAll())) {
        const QString sLower = entry.sKey.toLower();
        auto it = hSpelling.find(sLower);
        if (it == hSpelling.end())
            it = hSpelling.insert(sLower, handedSpelling(entry.sKey));
        map.insert(it.value(), entry.vValue);
    }
    // A false result would make QSettings drop every key, and the next write with them.
    return true;
}

bool QvIniFormat::write(QIODevice &device, const QSettings::SettingsMap &map)
{
    // The map comes sorted; the file being replaced is still whole behind the save file.
    QHash<QString, QPair<QString, int>> hOldKeys;        // lower-case key → spelling, line
    QHash<QString, QPair<QString, int>> hOldSections;    // lower-case section → spelling, line
    if (const QFileDevice *pTarget = qobject_cast<const QFileDevice *>(&device)) {
        QFile old(pTarget->fileName());
        if (old.open(QIODevice::ReadOnly)) {
            const QVector<Entry> vOld = parse(old.readAll());
            for (int i = 0; i < vOld.size(); ++i) {
                const QString &sKey = vOld.at(i).sKey;
                const QString sAddressed = addressedKey(sKey);
                const QString sSection = sAddressed.left(qMax(0, sAddressed.indexOf(QLatin1Char('/'))));
                if (!hOldKeys.contains(sKey.toLower()))
                    hOldKeys.insert(sKey.toLower(), qMakePair(sKey, i));
                if (!hOldSections.contains(sSection.toLower()))
                    hOldSections.insert(sSection.toLower(), qMakePair(sSection, i));
            }
        }
    }

    const qint64 iNew = qint64(INT_MAX) + 1;
    const qint64 iNewOther = iNew + int(sizeof(aacKeyOrder) / sizeof(*aacKeyOrder));
    QVector<Section> vSections;
    QHash<QString, int> hSections;
    qint64 iOthers = 0;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString sLower = it.key().toLower();
        const auto old = hOldKeys.constFind(sLower);
        QString sKey;
        qint64 iRank;
        bool bFromFile = false;
        if (old != hOldKeys.cend()) {
            sKey = old->first;
            iRank = old->second;
            bFromFile = it.key() == handedSpelling(sKey);
        } else {
            sKey = handedSpelling(it.key());
            const int iOrder = keyOrderIndex(sKey);
            iRank = iOrder >= 0 ? iNew + iOrder : iNewOther + iOthers++;
        }

        const bool bAddressed = it.key() == addressedKey(it.key());
        sKey = addressedKey(sKey);
        const int iSlash = sKey.indexOf(QLatin1Char('/'));
        const QString sSection = sKey.left(qMax(0, iSlash));
        const QString sName = sKey.mid(iSlash + 1);
        auto section = hSections.find(sSection.toLower());
        if (section == hSections.end()) {
            const auto oldSection = hOldSections.value(sSection.toLower(), qMakePair(sSection, INT_MAX));
            section = hSections.insert(sSection.toLower(), vSections.size());
            vSections.append({oldSection.first, oldSection.second == INT_MAX ? iRank : oldSection.second, {}, {}});
        }
        Section &target = vSections[section.value()];
        target.iRank = qMin(target.iRank, iRank);
        const auto line = target.hLines.constFind(sName.toLower());
        if (line == target.hLines.cend()) {
            target.hLines.insert(sName.toLower(), target.vLines.size());
            target.vLines.append({sName, it.value(), iRank, bAddressed});
        } else if (!bFromFile || (bAddressed && !target.vLines.at(line.value()).bAddressed)) {
            // Two spellings of one key: the value set by the program beats the file's, and the
            // value QSettings finds beats one it cannot.
            target.vLines[line.value()].vValue = it.value();
            target.vLines[line.value()].bAddressed = bAddressed;
        }
    }

    std::stable_sort(vSections.begin(), vSections.end(), [](const Section &a, const Section &b) {
        return a.iRank != b.iRank ? a.iRank < b.iRank : a.sName < b.sName;
    });
    QByteArray out;
    for (int i = 0; i < vSections.size(); ++i) {
        Section &section = vSections[i];
        std::stable_sort(section.vLines.begin(), section.vLines.end(),
                         [](const Line &a, const Line &b) { return a.iRank < b.iRank; });
        QByteArray header = QvIniCodec::escapedKey(section.sName);
        if (header.isEmpty())
            header = "[General]";
        else if (header.compare("general", Qt::CaseInsensitive) == 0)
            header = "[%" + header + ']'; // not the root section
        else
            header = '[' + header + ']';
        if (i != 0)
            out += acEol;
        out += header + acEol;
        for (const Line &line : qAsConst(section.vLines)) {
            out += QvIniCodec::escapedKey(line.sKey) + '=' + QvIniCodec::escapedValue(line.vValue) + acEol;
        }
    }
    return device.write(out) == out.size();
}
