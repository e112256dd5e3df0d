#include "qviniformat.h"

#include <QByteArray>
#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QFileDevice>
#include <QHash>
#include <QIODevice>
#include <QLockFile>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// A value in one of QSettings' binary or geometric forms, kept as its text: decoding it would
// trust QDataStream with whatever sizes the file claims, and this program only writes it back.
struct Verbatim
{
    QString sText;
};

} // namespace

Q_DECLARE_METATYPE(Verbatim)

namespace {

#ifdef Q_OS_WIN
const char acEol[] = "\r\n";
#else
const char acEol[] = "\n";
#endif

// The flag settings in the spelling and order a new file gets them.
const char *const aacKeyOrder[] = {"Filename", "UseCamera", "Contour", "ContourColor", "ContourTolerance"};

const char acHexDigits[] = "0123456789ABCDEF";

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

bool isSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

bool isSpecial(char ch)
{
    return ch == '\n' || ch == '\r' || ch == '"' || ch == ';' || ch == '=' || ch == '\\';
}

// One line as QSettings reads it: quotes and an escaped line end carry it over line ends,
// ';' outside quotes ends it, and a line that starts with ';' is skipped.
bool readLine(const QByteArray &data, int &iPos, int &iLineStart, int &iLineLen, int &iEquals)
{
    const int iSize = data.size();
    bool bInQuotes = false;
    iEquals = -1;
    iLineStart = iPos;
    while (iLineStart < iSize && isSpace(data.at(iLineStart)))
        ++iLineStart;

    int i = iLineStart;
    while (i < iSize) {
        char ch = data.at(i);
        while (!isSpecial(ch)) {
            if (++i == iSize)
                goto done;
            ch = data.at(i);
        }
        ++i;
        if (ch == '=') {
            if (!bInQuotes && iEquals == -1)
                iEquals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == iLineStart + 1) {
                ++iLineStart;
            } else if (!bInQuotes) {
                --i;
                goto done;
            }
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
        } else if (i == iLineStart + 1) { // ';' starting a line
            while (i < iSize && data.at(i) != '\n' && data.at(i) != '\r')
                ++i;
            while (i < iSize && isSpace(data.at(i)))
                ++i;
            iLineStart = i;
        } else if (!bInQuotes) {
            --i;
            goto done;
        }
    }
done:
    iPos = i;
    iLineLen = i - iLineStart;
    return iLineLen > 0;
}

QString unescapedKey(const QByteArray &data, int iFrom, int iTo)
{
    QString sKey;
    int i = iFrom;
    while (i < iTo) {
        const char ch = data.at(i);
        if (ch == '\\') {
            sKey += QLatin1Char('/');
            ++i;
            continue;
        }
        if (ch != '%' || i == iTo - 1) {
            sKey += QLatin1Char(ch);
            ++i;
            continue;
        }
        int iDigits = 2;
        int iFirstDigit = i + 1;
        if (data.at(i + 1) == 'U') {
            ++iFirstDigit;
            iDigits = 4;
        }
        bool bOk = false;
        int iCode = 0;
        if (iFirstDigit + iDigits <= iTo)
            iCode = data.mid(iFirstDigit, iDigits).toInt(&bOk, 16);
        if (!bOk) {
            sKey += QLatin1Char('%');
            ++i;
            continue;
        }
        sKey += QChar(iCode);
        i = iFirstDigit + iDigits;
    }
    return sKey;
}

void appendEscapedKey(const QString &sKey, QByteArray &out)
{
    for (int i = 0; i < sKey.size(); ++i) {
        uint ch = sKey.at(i).unicode();
        // A backslash right before '=' would escape it; a final '/' takes the %XX form.
        if (ch == '/' && i != sKey.size() - 1) {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')
                   || ch == '_' || ch == '-' || ch == '.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += acHexDigits[ch / 16];
            out += acHexDigits[ch % 16];
        } else {
            out += "%U";
            char acCode[4];
            for (int i = 3; i >= 0; --i, ch >>= 4)
                acCode[i] = acHexDigits[ch % 16];
            out.append(acCode, 4);
        }
    }
}

void chopTrailingSpaces(QString &sText, int iLimit)
{
    int n = sText.size();
    while (n > iLimit && (sText.at(n - 1) == QLatin1Char(' ') || sText.at(n - 1) == QLatin1Char('\t')))
        --n;
    sText.truncate(n);
}

int digitValue(char ch, uint iBase)
{
    int iValue = -1;
    if (ch >= '0' && ch <= '9')
        iValue = ch - '0';
    else if (ch >= 'a' && ch <= 'f')
        iValue = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F')
        iValue = ch - 'A' + 10;
    return iValue >= 0 && uint(iValue) < iBase ? iValue : -1;
}

// Undoes the value escapes and quotes; unquoted commas make a list, as they do for QSettings.
// A value that ends in an escape keeps the blanks before it, a quirk of QSettings' reader.
bool unescapedValue(const QByteArray &data, int iFrom, int iTo, bool bUtf8, QString &sText, QStringList &lText)
{
    static const char aacEscapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
                                         {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    bool bList = false;
    bool bInQuotes = false;
    bool bQuoted = false;
    bool bChop = true;
    int i = iFrom;
    const auto skipBlanks = [&] {
        while (i < iTo && (data.at(i) == ' ' || data.at(i) == '\t'))
            ++i;
    };
    skipBlanks();
    int iChopLimit = 0;
    while (i < iTo) {
        const char ch = data.at(i);
        if (ch == '\\') {
            if (++i >= iTo) {
                bChop = false;
                break;
            }
            const char chCode = data.at(i++);
            const auto *pEscape = std::find_if(std::begin(aacEscapes), std::end(aacEscapes),
                                               [chCode](const char *acPair) { return acPair[0] == chCode; });
            if (pEscape != std::end(aacEscapes)) {
                sText += QLatin1Char((*pEscape)[1]);
            } else if (chCode == 'x' || (chCode >= '0' && chCode <= '7')) {
                const uint iBase = chCode == 'x' ? 16 : 8;
                uint iCode = chCode == 'x' ? 0 : uint(chCode - '0');
                if (chCode == 'x' && (i >= iTo || digitValue(data.at(i), 16) < 0)) {
                    if (i >= iTo) {
                        bChop = false;
                        break;
                    }
                    iChopLimit = sText.size(); // "\x" without digits is dropped
                    continue;
                }
                int iDigit;
                while (i < iTo && (iDigit = digitValue(data.at(i), iBase)) >= 0) {
                    iCode = iCode * iBase + uint(iDigit);
                    ++i;
                }
                sText += QChar(ushort(iCode));
                if (i >= iTo) {
                    bChop = false;
                    break;
                }
            } else if (chCode == '\n' || chCode == '\r') {
                if (i < iTo && (data.at(i) == '\n' || data.at(i) == '\r') && data.at(i) != chCode)
                    ++i;
            }
            iChopLimit = sText.size();
        } else if (ch == '"') {
            ++i;
            bQuoted = true;
            bInQuotes = !bInQuotes;
            if (!bInQuotes) {
                skipBlanks();
                iChopLimit = sText.size();
            }
        } else if (ch == ',' && !bInQuotes) {
            if (!bQuoted)
                chopTrailingSpaces(sText, iChopLimit);
            if (!bList) {
                bList = true;
                lText.clear();
            }
            lText.append(sText);
            sText.clear();
            bQuoted = false;
            ++i;
            skipBlanks();
            iChopLimit = 0;
        } else {
            int j = i + 1;
            while (j < iTo && data.at(j) != '\\' && data.at(j) != '"' && data.at(j) != ',')
                ++j;
            sText += bUtf8 ? QString::fromUtf8(data.constData() + i, j - i)
                           : QString::fromLatin1(data.constData() + i, j - i);
            i = j;
        }
    }
    if (bChop && !bQuoted)
        chopTrailingSpaces(sText, iChopLimit);
    if (bList)
        lText.append(sText);
    return bList;
}

QVariant stringToVariant(const QString &sText)
{
    if (sText.startsWith(QLatin1Char('@'))) {
        if (sText.endsWith(QLatin1Char(')'))) {
            if (sText.startsWith(QLatin1String("@ByteArray(")))
                return QVariant(sText.midRef(11, sText.size() - 12).toLatin1());
            if (sText.startsWith(QLatin1String("@String(")))
                return QVariant(sText.mid(8, sText.size() - 9));
            if (sText == QLatin1String("@Invalid()"))
                return QVariant();
            for (const char *acMarker : {"@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("}) {
                if (sText.startsWith(QLatin1String(acMarker)))
                    return QVariant::fromValue(Verbatim{sText});
            }
        }
        if (sText.startsWith(QLatin1String("@@")))
            return QVariant(sText.mid(1));
    }
    return QVariant(sText);
}

QVariant stringListToVariant(QStringList lText)
{
    for (QString &sText : lText) {
        if (!sText.startsWith(QLatin1Char('@')))
            continue;
        if (sText.startsWith(QLatin1String("@@"))) {
            sText.remove(0, 1);
            continue;
        }
        QVariantList lValues;
        for (const QString &sItem : lText)
            lValues.append(stringToVariant(sItem));
        return lValues;
    }
    return lText;
}

QString variantToString(const QVariant &vValue)
{
    switch (vValue.userType()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: {
        const QByteArray bytes = vValue.toByteArray();
        return QLatin1String("@ByteArray(") + QLatin1String(bytes.constData(), bytes.size()) + QLatin1Char(')');
    }
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::QKeySequence: {
        QString sText = vValue.toString();
        if (sText.contains(QChar::Null))
            return QLatin1String("@String(") + sText + QLatin1Char(')');
        if (sText.startsWith(QLatin1Char('@')))
            sText.prepend(QLatin1Char('@'));
        return sText;
    }
    case QMetaType::QRect: {
        const QRect r = vValue.toRect();
        return QString::asprintf("@Rect(%d %d %d %d)", r.x(), r.y(), r.width(), r.height());
    }
    case QMetaType::QSize: {
        const QSize s = vValue.toSize();
        return QString::asprintf("@Size(%d %d)", s.width(), s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = vValue.toPoint();
        return QString::asprintf("@Point(%d %d)", p.x(), p.y());
    }
    default:
        break;
    }
    if (vValue.userType() == qMetaTypeId<Verbatim>())
        return vValue.value<Verbatim>().sText;

    const bool bDateTime = vValue.userType() == QMetaType::QDateTime;
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(bDateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
        stream << vValue;
    }
    return QLatin1String(bDateTime ? "@DateTime(" : "@Variant(") + QLatin1String(bytes.constData(), bytes.size())
        + QLatin1Char(')');
}

void appendEscapedString(const QString &sText, QByteArray &out)
{
    bool bNeedsQuotes = false;
    bool bEscapeNextIfDigit = false;
    const int iStart = out.size();
    for (const QChar c : sText) {
        const uint ch = c.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            bNeedsQuotes = true;
        // A hex digit would otherwise be read as part of the escape before it.
        if (bEscapeNextIfDigit && ch < 0x80 && digitValue(char(ch), 16) >= 0) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        bEscapeNextIfDigit = false;
        switch (ch) {
        case '\0':
            out += "\\0";
            bEscapeNextIfDigit = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            if (ch <= 0x1F || ch >= 0x7F) {
                out += "\\x" + QByteArray::number(ch, 16);
                bEscapeNextIfDigit = true;
            } else {
                out += char(ch);
            }
        }
    }
    if (bNeedsQuotes || (iStart < out.size() && (out.at(iStart) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(iStart, '"');
        out += '"';
    }
}

void appendValue(const QVariant &vValue, QByteArray &out)
{
    const int iType = vValue.userType();
    if (iType == QMetaType::QStringList || (iType == QMetaType::QVariantList && vValue.toList().size() != 1)) {
        const QVariantList lValues = vValue.toList();
        if (lValues.isEmpty())
            out += "@Invalid()";
        for (int i = 0; i < lValues.size(); ++i) {
            if (i != 0)
                out += ", ";
            appendEscapedString(variantToString(lValues.at(i)), out);
        }
    } else {
        appendEscapedString(variantToString(vValue), out);
    }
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
    int iLineStart;
    int iLineLen;
    int iEquals;
    while (readLine(data, iPos, iLineStart, iLineLen, iEquals)) {
        if (data.at(iLineStart) == '[') {
            const char *pLine = data.constData() + iLineStart;
            const char *pClose = static_cast<const char *>(std::memchr(pLine, ']', size_t(iLineLen)));
            const QByteArray name =
                QByteArray(pLine + 1, pClose ? int(pClose - pLine) - 1 : iLineLen - 1).trimmed();
            sSection.clear();
            if (name.compare("general", Qt::CaseInsensitive) != 0) {
                if (name.compare("%general", Qt::CaseInsensitive) == 0)
                    sSection = QString::fromLatin1(name.mid(1));
                else
                    sSection = unescapedKey(name, 0, name.size());
                sSection += QLatin1Char('/');
            }
            continue;
        }
        if (iEquals < 0)
            continue;
        int iKeyEnd = iEquals;
        while (iKeyEnd > iLineStart && (data.at(iKeyEnd - 1) == ' ' || data.at(iKeyEnd - 1) == '\t'))
            --iKeyEnd;
        QString sText;
        QStringList lText;
        const bool bList = unescapedValue(data, iEquals + 1, iLineStart + iLineLen, bUtf8, sText, lText);
        vEntries.append({sSection + unescapedKey(data, iLineStart, iKeyEnd),
                         bList ? stringListToVariant(lText) : stringToVariant(sText)});
    }
    return vEntries;
}

struct Line
{
    QString sKey;
    QVariant vValue;
    qint64 iRank;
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
    // The lock file name is the one QSettings uses; a stale lock is cleared here as there.
    QLockFile lock(sFile + QStringLiteral(".lock"));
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
                const QString sSection = sKey.left(qMax(0, sKey.indexOf(QLatin1Char('/'))));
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
            target.vLines.append({sName, it.value(), iRank});
        } else if (!bFromFile) {
            // Two spellings of one key: the value set by the program beats the file's.
            target.vLines[line.value()].vValue = it.value();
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
        QByteArray header;
        appendEscapedKey(section.sName, header);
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
            appendEscapedKey(line.sKey, out);
            out += '=';
            appendValue(line.vValue, out);
            out += acEol;
        }
    }
    return device.write(out) == out.size();
}
