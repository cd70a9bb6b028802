// The text cipher of stored passwords: its hex form, the key text's limits,
// the default key, and hex that is odd, short or not hex at all.

#include <QTest>

#include "CorvaneTest.h"
#include "platform/TextCipher.h"

// Each slot checks EncryptToHex and DecryptFromHex against fixed outputs, so a change to the key
// handling, the hex case or the truncation rules shows up as a mismatch.
class TextCipherTest : public QObject
{
    Q_OBJECT

private slots:
    // Reference values from an independent MD5 + RC4 with the 40-bit key.
    void knownValues()
    {
        // Five plaintext characters give ten hex digits, two per byte, written in upper case.
        QCOMPARE(EncryptToHex(QStringLiteral("hello"), QStringLiteral("abc")),
                 QStringLiteral("14B7848704"));
        QCOMPARE(DefaultCipherKey(), QStringLiteral("aoeuoliwusevrmha"));
        // With no key given, the default key is used, so passing DefaultCipherKey() explicitly
        // must give the same digits.
        QCOMPARE(EncryptToHex(QStringLiteral("hello")), QStringLiteral("A91ACA2309"));
        QCOMPARE(EncryptToHex(QStringLiteral("hello"), DefaultCipherKey()),
                 QStringLiteral("A91ACA2309"));
        QCOMPARE(EncryptToHex(QString(), QStringLiteral("abc")), QString());
        QCOMPARE(EncryptToHex(QStringLiteral("abc")).size(), 6);
    }

    void decrypt_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("plain");
        QTest::newRow("upper") << "14B7848704"
                               << "abc"
                               << "hello";
        QTest::newRow("lower") << "14b7848704"
                               << "abc"
                               << "hello";
        // Eleven digits: the odd trailing digit is dropped and the first ten decode as in the rows
        // above.
        QTest::newRow("odd last digit ignored") << "14B78487041"
                                                << "abc"
                                                << "hello";
        QTest::newRow("empty") << ""
                               << "abc"
                               << "";
        // One digit that is not hex empties the whole result instead of giving a partial
        // plaintext.
        QTest::newRow("not hex") << "14B78487G4"
                                 << "abc"
                                 << "";
        // An empty key falls back to the default key and matches the reference ciphertext in
        // knownValues.
        QTest::newRow("default key") << "A91ACA2309"
                                     << ""
                                     << "hello";
    }
    void decrypt()
    {
        QFETCH(QString, hex);
        QFETCH(QString, key);
        QFETCH(QString, plain);
        QCOMPARE(DecryptFromHex(hex, key), plain);
    }

    void cutAtTheFirstZeroByte()
    {
        // The zero character is encrypted like any other character, so five characters still give
        // ten digits, but decryption stops there and returns only "ab".
        const QString hex = EncryptToHex(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"));
        QCOMPARE(hex.size(), 10);
        QCOMPARE(DecryptFromHex(hex), QStringLiteral("ab"));
    }

    void keyTextLimits()
    {
        const QString text = QStringLiteral("pässwörd ✓");
        QCOMPARE(DecryptFromHex(EncryptToHex(text, QStringLiteral("k")), QStringLiteral("k")),
                 text);
        // At most 17 characters of the key count.
        const QString key17 = QStringLiteral("abcdefghijklmnopq");
        // Characters after the seventeenth are ignored, while dropping the seventeenth changes the
        // output, so the limit is exactly 17.
        QCOMPARE(EncryptToHex(text, key17 + QStringLiteral("X")), EncryptToHex(text, key17));
        QVERIFY(EncryptToHex(text, key17.left(16)) != EncryptToHex(text, key17));
        // ... and of them the first 64 bytes: 17 four-byte characters make 68.
        QString base;
        // Sixteen four-byte UTF-8 characters fill exactly 64 bytes. The seventeenth character
        // differs between the two keys but falls past byte 64, so both encryptions must agree.
        for (int i = 0; i < 16; ++i) {
            base += QString::fromUtf8("\xF0\x9F\x98\x80");
        }
        QCOMPARE(base.toUtf8().size(), 64);
        QCOMPARE(EncryptToHex(text, base + QString::fromUtf8("\xF0\x9F\x98\x81")),
                 EncryptToHex(text, base + QString::fromUtf8("\xF0\x9F\x98\x82")));
    }

    void seedFromTheSettings()
    {
        // The seed changes the derived default key, which stays 16 characters long. The seed is
        // restored afterwards so that later reference values still hold.
        SetDefaultCipherSeed(2);
        const QString other = DefaultCipherKey();
        QVERIFY(other != QStringLiteral("aoeuoliwusevrmha"));
        QCOMPARE(other.size(), 16);
        QCOMPARE(EncryptToHex(QStringLiteral("hello")),
                 EncryptToHex(QStringLiteral("hello"), other));
        SetDefaultCipherSeed(kDefaultCipherSeed);
        QCOMPARE(EncryptToHex(QStringLiteral("hello")), QStringLiteral("A91ACA2309"));
    }
};

CORVANE_TEST_CLASS(TextCipherTest)
#include "TextCipherTest.moc"
