#ifndef CHILDOUTPUT_H
#define CHILDOUTPUT_H

#include <QByteArray>
#include <QProcess>

#include <cstdio>

// What a child process wrote to the channel the test reads, passed on to the test's own error
// output, so that the test's log holds it (a sanitizer's report among it), and returned for the
// test to look at.
inline QByteArray passOnOutput(QProcess &process)
{
    const QByteArray output = process.readAll();
    std::fwrite(output.constData(), 1, size_t(output.size()), stderr);
    std::fflush(stderr);
    return output;
}

#endif // CHILDOUTPUT_H
