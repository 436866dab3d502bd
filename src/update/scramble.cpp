/*
 * Implements the byte scrambling of the version-file addresses and its hexadecimal form. Encrypt
 * and Decrypt share one loop: each output byte is the input byte XORed with the key's high byte.
 * The key then advances on the scrambled byte, which is the output when scrambling and the input
 * when unscrambling, so both directions step the key identically. scramble and unscramble wrap
 * this with the character-to-byte conversion and the hexadecimal text.
 */
#include "update/scramble.h"

namespace kvl::Scramble {

namespace {

enum class Direction { Scramble, Unscramble };

QByteArray run(const QByteArray &in, quint16 startKey, Direction direction)
{
    QByteArray out(in.size(), '\0');
    quint16 key = startKey;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const quint8 b = static_cast<quint8>(in.at(i));
        const quint8 o = b ^ quint8(key >> 8);
        out[i] = static_cast<char>(o);
        // Feeding the scrambled byte in both directions keeps the two keys in step, which is what
        // lets Decrypt undo Encrypt.
        const quint8 s = direction == Direction::Scramble ? o : b;
        // The sum and product are taken in 32 bits and cut back to 16 bits, that is, modulo 65536.
        key = quint16((quint32(s) + key) * Multiplier + Increment);
    }
    return out;
}

} // namespace

QByteArray Encrypt(const QByteArray &plain, quint16 startKey)
{
    return run(plain, startKey, Direction::Scramble);
}

QByteArray Decrypt(const QByteArray &scrambled, quint16 startKey)
{
    return run(scrambled, startKey, Direction::Unscramble);
}

QString ValueToHex(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

std::optional<QByteArray> HexToValue(const QString &hex)
{
    // An odd length or any character that is not a hexadecimal digit rejects the whole text before
    // anything is converted.
    if (hex.size() % 2 != 0)
        return std::nullopt;
    for (QChar c : hex) {
        const char16_t u = c.unicode();
        const bool digit = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!digit)
            return std::nullopt;
    }
    return QByteArray::fromHex(hex.toLatin1());
}

std::optional<QString> scramble(const QString &plain, quint16 startKey)
{
    if (plain.size() > MaxLength)
        return std::nullopt;
    QByteArray bytes(plain.size(), '\0');
    for (qsizetype i = 0; i < plain.size(); ++i)
        bytes[i] = static_cast<char>(plain.at(i).unicode() & 0xFF);
    return ValueToHex(Encrypt(bytes, startKey));
}

QString unscramble(const QString &hex, quint16 startKey)
{
    const std::optional<QByteArray> bytes = HexToValue(hex);
    if (!bytes)
        return {};
    // Each byte becomes the character with the same code, the reverse of the conversion in
    // scramble.
    return QString::fromLatin1(Decrypt(*bytes, startKey));
}

} // namespace kvl::Scramble
