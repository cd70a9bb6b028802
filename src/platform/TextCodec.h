#pragma once

// Reading and writing text files: the one place that decides how bytes become
// text.
//
// Reading: FF FE means UTF-16LE, EF BB BF means UTF-8, bytes that are valid
// UTF-8 are UTF-8, and anything else is text in the legacy code page, a
// process-wide setting ("windows-1252" unless the settings name another, such
// as "GBK"). FE FF is not special. Writing: 8-bit text is UTF-8, wide text is
// UTF-16LE with its byte-order mark, both with CR LF line ends, both atomic.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

enum class TextEncoding { Utf8, Utf8Bom, Utf16LE, Legacy };

// FF FE -> UTF-16LE (BOM dropped, an odd last byte dropped, code units copied as
// they are); EF BB BF -> UTF-8 (BOM dropped); valid UTF-8 -> UTF-8; otherwise the
// legacy code page: `codePage` when non-empty (an unknown name means
// windows-1252), else the process-wide one.
QString DecodeText(const QByteArray& bytes, const QString& codePage = QString(),
                   TextEncoding* detected = nullptr);

// `bytes` read in a legacy code page: `codePage` when non-empty, else the
// process-wide one (an unknown name means windows-1252).
QString DecodeLegacy(QByteArrayView bytes, const QString& codePage = QString());

// The process-wide legacy code page: any name QStringDecoder accepts ("GBK",
// "Shift_JIS" ...); an unknown or empty name selects "windows-1252".
void SetLegacyCodePage(const QString& name);
QString LegacyCodePage();

// LF and CR LF alike become CR LF (never CR CR LF); a lone CR stays as it is.
QString ToCrLf(const QString& text);

// UTF-8 with CR LF line ends, no byte-order mark.
QByteArray EncodeText8(const QString& text);
// FF FE + UTF-16LE with CR LF line ends; code units are copied as they are.
QByteArray EncodeTextWide(const QString& text);

// Encodes `text` as it is (no line-end conversion) for a file read as
// `encoding`: UTF-8, UTF-8 with its byte-order mark, or FF FE + UTF-16LE. Text
// read through the legacy code page is written back as UTF-8.
QByteArray EncodeTextAs(const QString& text, TextEncoding encoding);

// Atomic writers (the file is replaced whole or not at all).
bool WriteTextFile8(const QString& path, const QString& text);
bool WriteTextFileWide(const QString& path, const QString& text);

// Reads and decodes a whole file. A missing or unreadable file gives false and
// an empty text. `codePage` overrides the legacy code page for this file.
bool ReadDecodedFile(const QString& path, QString* text, const QString& codePage = QString());

// The lines of a text file, split at CR LF or LF (a final line end adds no
// empty line). Lines are whole unless maxChars > 0, in which case a longer line
// comes back in pieces of maxChars. `ok` tells whether the file could be read.
QStringList ReadTextLines(const QString& path, int maxChars = 0, bool* ok = nullptr);
