/*
 * Converts between numbers and text, and compares, searches and replaces text while ignoring case.
 * Val reads the longest leading number and gives 0 when there is none; ValInt truncates and clamps
 * its result. InStr uses 1-based positions, with 0 for not found.
 */
#include "framework/Text.h"

#include <cmath>
#include <limits>

namespace fw {

double Val(const QString& text)
{
    int i = 0;
    const int n = text.size();
    // Only spaces and tabs are skipped; any other leading character ends the scan.
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const int start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    int digits = 0;
    // The check below 128 keeps ASCII digits only; digits of other scripts end the number.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    // Digits on both sides of the point count, so "." or "-" alone gives 0, while ".5" and "5."
    // are read.
    if (digits == 0)
        return 0;
    int end = i;
    // An exponent is taken only with at least one digit: "2e" reads as 2, "2e3" as 2000.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        int j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        int expDigits = 0;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) {
            ++j;
            ++expDigits;
        }
        if (expDigits > 0)
            end = j;
    }
    bool ok = false;
    // Only the scanned slice is converted: " -1.5abc" gives -1.5.
    const double v = text.mid(start, end - start).toDouble(&ok);
    // A number too large for a double clamps to the largest one, as ValInt clamps.
    if (std::isinf(v))
        return v > 0 ? std::numeric_limits<double>::max() : std::numeric_limits<double>::lowest();
    return ok ? v : 0;
}

int ValInt(const QString& text)
{
    // Truncates toward zero, so "-2.7" gives -2, and clamps out-of-range values to the int limits.
    const double v = std::trunc(Val(text));
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(v);
}

QString Str(qint64 n)
{
    return QString::number(n);
}

QString Str(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

QString Format(qint64 n, const QString& pattern)
{
    // The width is the number of '0' characters in the pattern, all else ignored: "000" with 7
    // gives "007", and with -7 gives "-007".
    const int width = int(pattern.count(u'0'));
    // The magnitude as unsigned: negating the smallest qint64 would overflow.
    const quint64 magnitude = n < 0 ? 0 - quint64(n) : quint64(n);
    const QString digits = QString::number(magnitude).rightJustified(width, u'0');
    return n < 0 ? u'-' + digits : digits;
}

QString Titlecase(const QString& text)
{
    QString out = text.toLower();
    // Any letter or digit after a non-alphanumeric character starts a word: "o'neil" gives
    // "O'Neil".
    bool wordStart = true;
    for (QChar& c : out) {
        if (c.isLetterOrNumber()) {
            if (wordStart)
                c = c.toUpper();
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return out;
}

QString Lowercase(const QString& text)
{
    return text.toLower();
}

QString Uppercase(const QString& text)
{
    return text.toUpper();
}

bool TextEquals(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int InStr(const QString& source, const QString& find, int start)
{
    if (start < 1)
        start = 1;
    // indexOf gives -1 when nothing is found, so the result is 0; InStr("abc", "C", 1) gives 3.
    return int(source.indexOf(find, start - 1, Qt::CaseInsensitive)) + 1;
}

QString ReplaceAll(const QString& source, const QString& find, const QString& replacement)
{
    // An empty find returns the source unchanged rather than matching between characters.
    if (find.isEmpty())
        return source;
    QString out = source;
    return out.replace(find, replacement, Qt::CaseInsensitive);
}

} // namespace fw
