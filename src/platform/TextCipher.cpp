/*
 * Enciphers text with RC4 under a key derived from a key text and writes the result as upper-case
 * hex, and turns such hex back into text. When no key text is given, the key text is built from a
 * process-wide seed. The seed is kept in an atomic, so it may be set and read from any thread.
 */
#include "platform/TextCipher.h"

#include <atomic>
#include <cctype>

#include "platform/Rc4Cipher.h"
#include "platform/TextCodec.h"

namespace {

constexpr int kMaxKeyChars = 17;
constexpr int kMaxKeyBytes = 64;

std::atomic<std::uint32_t> g_seed{kDefaultCipherSeed};

QByteArray KeyFor(const QString& key)
{
    // The key text is cut to its first 17 UTF-16 code units before its UTF-8 bytes go into the
    // derivation.
    const QString text = key.isEmpty() ? DefaultCipherKey() : key.left(kMaxKeyChars);
    return DeriveRc4Key(text.toUtf8().left(kMaxKeyBytes));
}

}  // namespace

QString DefaultCipherKey()
{
    return BuildCipherPassword(g_seed.load());
}

void SetDefaultCipherSeed(std::uint32_t seed)
{
    g_seed.store(seed);
}

QString EncryptToHex(const QString& text, const QString& key)
{
    const QByteArray plain = text.toUtf8();
    if (plain.isEmpty()) {
        return {};
    }
    return QString::fromLatin1(Rc4Transform(KeyFor(key), plain).toHex().toUpper());
}

QString DecryptFromHex(const QString& hex, const QString& key)
{
    const QString digits = hex.left(hex.size() & ~qsizetype(1));
    for (const QChar c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7F) {
            return {};
        }
    }
    QByteArray plain = Rc4Transform(KeyFor(key), QByteArray::fromHex(digits.toLatin1()));
    const qsizetype zero = plain.indexOf('\0');
    if (zero >= 0) {
        plain.truncate(zero);
    }
    return DecodeText(plain);
}
