// corvane-scriptcipher [--seed N] <input> <output>
//
// Writes <input> enciphered with the key of the program's enciphered scripts
// (the password built from the seed, 1 unless given; the program reads its
// seed from the setting "ScriptCipherSeed"). The same run deciphers: RC4 is
// its own inverse. The output is replaced whole.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>

#include "platform/FileUtil.h"
#include "platform/Rc4Cipher.h"

int main(int argc, char** argv)
{
    unsigned long seed = 1;
    int first = 1;
    if (argc > 2 && QByteArray(argv[1]) == "--seed") {
        char* end = nullptr;
        seed = std::strtoul(argv[2], &end, 10);
        if (!end || *end != '\0') {
            std::fputs("corvane-scriptcipher: the seed must be a number\n", stderr);
            return 2;
        }
        first = 3;
    }
    if (argc - first != 2) {
        std::fputs("usage: corvane-scriptcipher [--seed N] <input> <output>\n", stderr);
        return 2;
    }
    QFile input(QString::fromLocal8Bit(argv[first]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "corvane-scriptcipher: cannot read %s\n", argv[first]);
        return 1;
    }
    const QByteArray key = DeriveRc4Key(BuildCipherPassword(static_cast<quint32>(seed)).toUtf8());
    if (!WriteFileAtomically(QString::fromLocal8Bit(argv[first + 1]),
                             Rc4Transform(key, input.readAll()))) {
        std::fprintf(stderr, "corvane-scriptcipher: cannot write %s\n", argv[first + 1]);
        return 1;
    }
    return 0;
}
