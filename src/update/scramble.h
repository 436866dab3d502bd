#pragma once
// The scrambling of the addresses in the version files. A running 16-bit key starts at a
// start key; each byte is XORed with the key's high byte, and the key then moves on with
// the scrambled byte: K := (s + K) * M + A (mod 65536). Scrambled bytes are written as two
// upper-case hexadecimal digits each. The constants below are fixed for good: the update
// check and the version maker, old and new, read each other's files through them.

#include <QByteArray>
#include <QString>

#include <optional>

namespace kvl::Scramble {

inline constexpr quint16 Multiplier = 0x6B3D;     // M
inline constexpr quint16 Increment = 0x1F29;      // A
inline constexpr quint16 NewVersionKey = 0x4C8E;  // start key of "NewVerDownAddr"/"Addr"
inline constexpr quint16 FileAddressKey = 0x7A15; // start key of every "FileAddr"
// Longer texts are not handled: the scrambling counts characters in 8 bits.
inline constexpr int MaxLength = 255;

QByteArray Encrypt(const QByteArray &plain, quint16 startKey);
QByteArray Decrypt(const QByteArray &scrambled, quint16 startKey);
QString ValueToHex(const QByteArray &bytes);
// Nothing for text that is not pairs of hexadecimal digits.
std::optional<QByteArray> HexToValue(const QString &hex);

// The plain text (the low byte of each character) scrambled and written in hexadecimal;
// nothing for a text longer than MaxLength characters.
std::optional<QString> scramble(const QString &plain, quint16 startKey);
// The stored value read back; empty for a value that is not hexadecimal digits in pairs.
QString unscramble(const QString &hex, quint16 startKey);

} // namespace kvl::Scramble
