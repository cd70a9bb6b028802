#pragma once

// The text cipher of stored passwords: RC4 with a key derived from a key
// text (the first 64 bytes of its first 17 characters, through MD5 and the
// 40-bit derivation of Rc4Cipher.h), the ciphertext written as upper-case
// hex. This hides a value from a glance; it protects nothing from someone who
// has the key text, so files holding such values stay private to the user.

#include <QString>

#include <cstdint>

// Built-in seed of the default key text; the program's setting may name another.
inline constexpr std::uint32_t kDefaultCipherSeed = 1;

// The default key text: the cipher password built from the seed in use.
QString DefaultCipherKey();
// The seed of the default key text (from the settings).
void SetDefaultCipherSeed(std::uint32_t seed);

// Upper-case hex of the enciphered text; an empty key text means the default
// key. Empty text gives empty hex.
QString EncryptToHex(const QString& text, const QString& key = QString());
// The text of `hex` (two digits a byte; an odd last digit is ignored), cut at
// the first zero byte; empty when `hex` holds anything but hex digits.
QString DecryptFromHex(const QString& hex, const QString& key = QString());
