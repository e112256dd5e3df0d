#include "qvinicodec.h"

#include <QDataStream>
#include <QIODevice>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

// A value in one of QSettings' binary or geometric forms, kept as its text (see value()).
struct Verbatim
{
    QString sText;
};

} // namespace

Q_DECLARE_METATYPE(Verbatim)

namespace {

const char acHexDigits[] = "0123456789ABCDEF";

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
bool unescapedValue(const QByteArray &data, bool bUtf8, QString &sText, QStringList &lText)
{
    static const char aacEscapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
                                         {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    bool bList = false;
    bool bInQuotes = false;
    bool bQuoted = false;
    bool bChop = true;
    const int iTo = data.size();
    int i = 0;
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

QVariant stringListToVariant(const QStringList &lText)
{
    QStringList lStrings = lText;
    for (QString &sText : lStrings) {
        if (!sText.startsWith(QLatin1Char('@')))
            continue;
        if (sText.startsWith(QLatin1String("@@"))) {
            sText.remove(0, 1);
            continue;
        }
        // From the items as read: an "@@" taken away above would go twice.
        QVariantList lValues;
        for (const QString &sItem : lText)
            lValues.append(stringToVariant(sItem));
        return lValues;
    }
    return lStrings;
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

} // namespace

QString QvIniCodec::key(const QByteArray &text)
{
    const int iTo = text.size();
    QString sKey;
    int i = 0;
    while (i < iTo) {
        const char ch = text.at(i);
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
        if (text.at(i + 1) == 'U') {
            ++iFirstDigit;
            iDigits = 4;
        }
        bool bOk = false;
        int iCode = 0;
        if (iFirstDigit + iDigits <= iTo)
            iCode = text.mid(iFirstDigit, iDigits).toInt(&bOk, 16);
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

QByteArray QvIniCodec::escapedKey(const QString &sKey)
{
    QByteArray out;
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
            for (int iDigit = 3; iDigit >= 0; --iDigit, ch >>= 4)
                acCode[iDigit] = acHexDigits[ch % 16];
            out.append(acCode, 4);
        }
    }
    return out;
}

QVariant QvIniCodec::value(const QByteArray &text, bool bUtf8)
{
    QString sText;
    QStringList lText;
    return unescapedValue(text, bUtf8, sText, lText) ? stringListToVariant(lText) : stringToVariant(sText);
}

QByteArray QvIniCodec::escapedValue(const QVariant &vValue)
{
    QByteArray out;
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
    return out;
}
