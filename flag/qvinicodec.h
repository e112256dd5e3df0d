#ifndef QVINICODEC_H
#define QVINICODEC_H

#include <QByteArray>
#include <QString>
#include <QVariant>

// One key or one value of QSettings' INI dialect, to and from its text in the file: the key
// escapes, the value escapes and quotes, the lists and the "@Type(...)" forms of values that
// are not text.
class QvIniCodec
{
public:
    // A key or section name from its spelling in the file: '\' stands for '/', %XX and %UXXXX
    // for the character with that code.
    static QString key(const QByteArray &text);
    // The spelling of a key or section name in the file.
    static QByteArray escapedKey(const QString &sKey);

    // The value from the text after its key's '='. Raw bytes are UTF-8 in a file that starts
    // with a byte-order mark (bUtf8), else Latin-1. A value in one of QSettings' binary or
    // geometric forms stays as its text: decoding it would trust QDataStream with whatever sizes
    // the file claims, and this program only writes it back.
    static QVariant value(const QByteArray &text, bool bUtf8);
    // The text after a key's '=' for the value.
    static QByteArray escapedValue(const QVariant &vValue);
};

#endif // QVINICODEC_H
