/*
 * Decides how file bytes become a QString and back. A byte-order mark picks UTF-16LE or UTF-8;
 * otherwise the bytes are tried as UTF-8 and, on any decoding error, read again whole in the
 * legacy code page. That code page is process-wide state behind a mutex, so SetLegacyCodePage and
 * LegacyCodePage may be called from any thread. The writers put line ends through ToCrLf, encode,
 * and hand the bytes to WriteFileAtomically; ReadTextLines builds on ReadDecodedFile and
 * DecodeText.
 */
#include "platform/TextCodec.h"

#include "platform/FileUtil.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStringDecoder>

namespace {

const char kDefaultCodePage[] = "windows-1252";

QMutex g_codePageMutex;
QString g_legacyCodePage = QString::fromLatin1(kDefaultCodePage);

bool IsKnownCodePage(const QString& name)
{
    // An empty name is refused before any decoder is built; any other name counts as known exactly
    // when QStringDecoder can make a valid decoder for it.
    return !name.isEmpty() && QStringDecoder(name.toUtf8().constData()).isValid();
}

QString DecodeUtf16LE(const char* data, qsizetype size)
{
    // The integer division drops an odd trailing byte, so 5 bytes give 2 code units. Each unit is
    // read low byte first, so bytes 41 00 become 'A'; surrogates are copied unchecked.
    const qsizetype units = size / 2;
    QString text(units, Qt::Uninitialized);
    QChar* out = text.data();
    const auto* in = reinterpret_cast<const uchar*>(data);
    for (qsizetype i = 0; i < units; ++i) {
        out[i] = QChar(char16_t(in[2 * i] | (in[2 * i + 1] << 8)));
    }
    return text;
}

void AppendUtf16LE(QByteArray* bytes, const QString& text)
{
    const qsizetype start = bytes->size();
    bytes->resize(start + text.size() * 2);
    char* out = bytes->data() + start;
    const QChar* in = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = in[i].unicode();
        // Low byte first: 'A' (0x0041) is written as 41 00.
        out[2 * i] = char(unit & 0xFF);
        out[2 * i + 1] = char(unit >> 8);
    }
}

}  // namespace

QString DecodeLegacy(QByteArrayView bytes, const QString& codePage)
{
    const QString name = codePage.isEmpty() ? LegacyCodePage() : codePage;
    QStringDecoder decoder(name.toUtf8().constData(), QStringDecoder::Flag::Stateless);
    // An unknown name falls back to windows-1252, so a bad per-file code page behaves like the
    // default.
    if (!decoder.isValid()) {
        decoder = QStringDecoder(kDefaultCodePage, QStringDecoder::Flag::Stateless);
    }
    if (!decoder.isValid()) {
        // Without ICU only Latin-1 is left; it still maps every byte.
        return QString::fromLatin1(bytes);
    }
    return decoder.decode(bytes);
}

QString DecodeText(const QByteArray& bytes, const QString& codePage, TextEncoding* detected)
{
    TextEncoding encoding = TextEncoding::Utf8;
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        encoding = TextEncoding::Utf16LE;
        text = DecodeUtf16LE(bytes.constData() + 2, bytes.size() - 2);
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = TextEncoding::Utf8Bom;
        // A second byte-order mark after ours is text and stays.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                         QStringDecoder::Flag::ConvertInitialBom);
        text = decoder.decode(QByteArrayView(bytes).sliced(3));
    } else {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                         QStringDecoder::Flag::ConvertInitialBom);
        text = decoder.decode(bytes);
        // One invalid sequence anywhere sends the whole buffer to the legacy code page; the partly
        // decoded UTF-8 text is thrown away.
        if (decoder.hasError()) {
            encoding = TextEncoding::Legacy;
            text = DecodeLegacy(bytes, codePage);
        }
    }
    if (detected) {
        *detected = encoding;
    }
    return text;
}

void SetLegacyCodePage(const QString& name)
{
    const QString chosen = IsKnownCodePage(name) ? name : QString::fromLatin1(kDefaultCodePage);
    QMutexLocker lock(&g_codePageMutex);
    g_legacyCodePage = chosen;
}

QString LegacyCodePage()
{
    QMutexLocker lock(&g_codePageMutex);
    return g_legacyCodePage;
}

QString ToCrLf(const QString& text)
{
    QString result;
    // This leaves room for one added CR per 16 characters before the string has to grow; it only
    // sizes the buffer.
    result.reserve(text.size() + text.size() / 16 + 2);
    const QChar* data = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = data[i];
        // A CR is added only before an LF that has none in front of it, so "a\nb\r\nc" becomes
        // "a\r\nb\r\nc".
        if (c == u'\n' && (i == 0 || data[i - 1] != u'\r')) {
            result.append(u'\r');
        }
        result.append(c);
    }
    return result;
}

QByteArray EncodeText8(const QString& text)
{
    return ToCrLf(text).toUtf8();
}

QByteArray EncodeTextWide(const QString& text)
{
    return EncodeTextAs(ToCrLf(text), TextEncoding::Utf16LE);
}

QByteArray EncodeTextAs(const QString& text, TextEncoding encoding)
{
    switch (encoding) {
        case TextEncoding::Utf16LE: {
            QByteArray bytes("\xFF\xFE", 2);
            AppendUtf16LE(&bytes, text);
            return bytes;
        }
        case TextEncoding::Utf8Bom:
            return QByteArray("\xEF\xBB\xBF", 3) + text.toUtf8();
        case TextEncoding::Utf8:
        case TextEncoding::Legacy:
            break;
    }
    return text.toUtf8();
}

bool WriteTextFile8(const QString& path, const QString& text)
{
    return WriteFileAtomically(path, EncodeText8(text));
}

bool WriteTextFileWide(const QString& path, const QString& text)
{
    return WriteFileAtomically(path, EncodeTextWide(text));
}

bool ReadDecodedFile(const QString& path, QString* text, const QString& codePage)
{
    // The text is cleared first, so every false return leaves it empty.
    if (text) {
        text->clear();
    }
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = file.readAll();
    // A read error after the file opened counts as failure, even if some bytes came back.
    if (file.error() != QFileDevice::NoError) {
        return false;
    }
    if (text) {
        *text = DecodeText(bytes, codePage);
    }
    return true;
}

QStringList ReadTextLines(const QString& path, int maxChars, bool* ok)
{
    QString text;
    const bool read = ReadDecodedFile(path, &text);
    if (ok) {
        *ok = read;
    }
    QStringList lines;
    qsizetype start = 0;
    // An unreadable file gives an empty text and so no lines. Empty lines in the middle stay:
    // "a\n\nb" gives "a", "", "b", and a final LF ends the loop without adding an empty line.
    while (start < text.size()) {
        qsizetype newline = text.indexOf(u'\n', start);
        qsizetype next = newline + 1;
        if (newline < 0) {
            newline = text.size();
            next = newline;
        } else if (newline > start && text.at(newline - 1) == u'\r') {
            --newline;
        }
        const qsizetype length = newline - start;
        if (maxChars > 0 && length > maxChars) {
            // With maxChars 2, "abcde" comes back as "ab", "cd", "e".
            for (qsizetype piece = 0; piece < length; piece += maxChars) {
                lines.append(text.mid(start + piece, qMin<qsizetype>(maxChars, length - piece)));
            }
        } else {
            lines.append(text.mid(start, length));
        }
        start = next;
    }
    return lines;
}
