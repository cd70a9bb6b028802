// Fuzz target: DecodeText on arbitrary bytes, with the properties every
// decoding must have, and the CR LF writers on what it returns.

#include "platform/TextCodec.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_textdecode: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TextEncoding encoding = TextEncoding::Utf8;
    const QString text = DecodeText(bytes, QString(), &encoding);
    switch (encoding) {
        case TextEncoding::Utf16LE: {
            Check(bytes.startsWith("\xFF\xFE"), "UTF-16LE without FF FE");
            const qsizetype units = (bytes.size() - 2) / 2;
            Check(text.size() == units, "UTF-16LE length");
            // Code units are kept as they are, so the even part comes back whole.
            Check(EncodeTextAs(text, TextEncoding::Utf16LE) == bytes.left(2 + 2 * units),
                  "UTF-16LE round trip");
            break;
        }
        case TextEncoding::Utf8Bom:
            Check(bytes.startsWith("\xEF\xBB\xBF"), "UTF-8 BOM without EF BB BF");
            break;
        case TextEncoding::Utf8:
            // Only bytes that are valid UTF-8 are read as UTF-8: they come back whole.
            Check(text.toUtf8() == bytes, "UTF-8 round trip");
            break;
        case TextEncoding::Legacy:
            Check(!bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xEF\xBB\xBF"),
                  "a byte-order mark read as legacy text");
            // windows-1252 maps each byte to one character.
            Check(text.size() == bytes.size(), "windows-1252 length");
            break;
    }

    DecodeText(bytes, QStringLiteral("GBK"));
    DecodeText(bytes, QStringLiteral("Shift_JIS"));

    const QString crlf = ToCrLf(text);
    Check(ToCrLf(crlf) == crlf, "ToCrLf is not idempotent");
    for (qsizetype i = 0; i < crlf.size(); ++i) {
        if (crlf.at(i) == u'\n') {
            Check(i > 0 && crlf.at(i - 1) == u'\r', "LF without CR");
        }
    }
    Check(DecodeText(EncodeTextWide(text)) == crlf, "wide writer round trip");
    const QByteArray narrow = EncodeText8(text);
    Check(!narrow.startsWith("\xEF\xBB\xBF") || text.startsWith(QChar(0xFEFF)),
          "8-bit writer added a byte-order mark");
    return 0;
}
