#ifndef BUILDINFO_H
#define BUILDINFO_H

#include <QDate>
#include <QString>

// The date this file was compiled, read from the compiler's date text.
QDate buildDate();
// Reads a date in the compiler's format, "Nov  4 2020"; null when it cannot.
QDate buildDate(const QString &sCompileDate);
// "Built today, ...", "Built yesterday, ..." or "Built on ..., N days ago".
QString buildLine(const QDate &build, const QDate &today);
// "Running on <operating system> using N threads".
QString platformLine();

#endif // BUILDINFO_H
