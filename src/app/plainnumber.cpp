/*
 * Reads numbers under the C locale or a user's locale, refusing group separators and infinite
 * results, and writes them with "." and no trailing zeros.
 */
#include "app/plainnumber.h"

#include <cmath>

namespace kvl {

namespace {

std::optional<double> readWith(const QLocale &base, QStringView text)
{
    QLocale locale = base;
    // RejectGroupSeparator makes "1,000" fail instead of reading as 1000.
    locale.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    bool ok = false;
    const double v = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

std::optional<double> readPlainNumber(QStringView text)
{
    return readWith(QLocale::c(), text);
}

std::optional<double> readTypedNumber(QStringView text, const QLocale &locale)
{
    // The plain form is tried first, so "1.5" is read by the C rules before the user's locale is
    // consulted.
    if (const auto plain = readPlainNumber(text))
        return plain;
    return readWith(locale, text);
}

QString writePlainNumber(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // 2.5 with 2 decimals gives "2.50" and then "2.5"; 3 gives "3". Zeros are trimmed only after a
    // point, so "100" stays.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // -0.001 with 2 decimals formats as "-0.00", which trims to "-0".
    if (text == u"-0")
        text = QStringLiteral("0");
    return text;
}

} // namespace kvl
