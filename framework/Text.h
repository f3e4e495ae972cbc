#pragma once

#include <QString>
#include <QStringList>

// The text rules the whole program relies on: lenient numbers, zero-padded formatting, and
// comparisons that ignore letter case.
namespace fw {

// The leading number of the text (sign, digits, fraction, exponent), 0 when there is none.
double Val(const QString& text);

// Val converted to a 32-bit Integer: the fraction is cut off, out-of-range values clamp.
int ValInt(const QString& text);

QString Str(qint64 n);
inline QString Str(int n)
{
    return Str(qint64(n));
}
QString Str(bool b); // "True" or "False"

// Format(n, "00"): at least as many digits as the pattern has zeros.
QString Format(qint64 n, const QString& pattern);

// First letter of each word upper case, the rest lower case: "log off" gives "Log Off".
QString Titlecase(const QString& text);
QString Lowercase(const QString& text);
QString Uppercase(const QString& text);

// Text equality ignoring letter case.
bool TextEquals(const QString& a, const QString& b);

// 1-based position of find in source at or after start, 0 when absent; letter case ignored.
int InStr(const QString& source, const QString& find, int start = 1);

// Every occurrence of find replaced, letter case ignored.
QString ReplaceAll(const QString& source, const QString& find, const QString& replacement);

} // namespace fw
