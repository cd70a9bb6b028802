#pragma once

// The program's small cipher: MD5 (QCryptographicHash) and RC4 with the key
// derivation of the Windows base cryptographic provider, so that files and
// values enciphered there stay readable here. The passwords built into the
// program come from a copy of the classic C run-time generator, seeded by a
// setting. This is obfuscation, not protection.

#include <QByteArray>
#include <QString>

#include <cstdint>

// The classic run-time generator: state = state * 214013 + 2531011, each
// value (state >> 16) & 0x7FFF. Seeded like srand; the first value after
// seed 1 is 41.
class CClassicRandom
{
public:
    explicit CClassicRandom(std::uint32_t seed) : m_state(seed) {}
    int Next();

private:
    std::uint32_t m_state;
};

// `length` lower-case letters, each 'a' + r * 25 / 32767 for the next value
// r of the generator seeded with `seed`.
QString BuildCipherPassword(std::uint32_t seed, int length = 16);

// The base provider's 40-bit key for `password` (its UTF-8 bytes): the first
// five bytes of its MD5 digest followed by eleven zero bytes.
QByteArray DeriveRc4Key(const QByteArray& password);

// RC4 with `key`; the same call enciphers and deciphers.
QByteArray Rc4Transform(const QByteArray& key, const QByteArray& data);
