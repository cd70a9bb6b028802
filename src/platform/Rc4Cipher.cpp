/*
 * Provides the generator, the password built from it, the MD5-based 40-bit key and the RC4 stream
 * transform. A caller builds a password, derives a key from its bytes and passes that key to
 * Rc4Transform.
 */
#include "platform/Rc4Cipher.h"

#include <QCryptographicHash>

#include <array>
#include <utility>

int CClassicRandom::Next()
{
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & 0x7FFF);
}

QString BuildCipherPassword(std::uint32_t seed, int length)
{
    CClassicRandom random(seed);
    QString password;
    for (int i = 0; i < length; ++i) {
        // Next() is at most 32767, so the offset runs from 0 to 25; 'z' appears only when the
        // value is exactly 32767.
        password.append(QChar(u'a' + random.Next() * 25 / 32767));
    }
    return password;
}

QByteArray DeriveRc4Key(const QByteArray& password)
{
    const QByteArray digest = QCryptographicHash::hash(password, QCryptographicHash::Md5);
    return digest.left(5) + QByteArray(11, '\0');
}

QByteArray Rc4Transform(const QByteArray& key, const QByteArray& data)
{
    if (key.isEmpty()) {
        return data;
    }
    std::array<unsigned char, 256> s{};
    for (int i = 0; i < 256; ++i) {
        s[i] = static_cast<unsigned char>(i);
    }
    // In the key schedule the key repeats cyclically over the 256 positions, so the 16-byte key
    // from DeriveRc4Key is used 16 times over.
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    QByteArray out(data.size(), Qt::Uninitialized);
    int i = 0;
    int j = 0;
    for (qsizetype n = 0; n < data.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out[n] = static_cast<char>(static_cast<unsigned char>(data[n]) ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return out;
}
