// Benchmarks of the platform layer: the settings file and text decoding.

#include <QFile>

#include "Bench.h"
#include "app/TextFile.h"
#include "platform/FileUtil.h"
#include "platform/IniFile.h"

namespace {

QString SettingsPath()
{
    return BenchFolder() + QStringLiteral("settings.ini");
}

// A settings file of 300 lines: the [Settings] values and bar-state sections.
void WriteSettingsFile()
{
    // The file has one [Settings] header, 200 values and 20 five-line bar sections, all with CRLF
    // line ends.
    QByteArray text = "[Settings]\r\n";
    for (int i = 0; i < 200; ++i) {
        // Each line is `Value<i>=<i*7>`, e.g. `Value3=21`.
        text += "Value" + QByteArray::number(i) + "=" + QByteArray::number(i * 7) + "\r\n";
    }
    for (int bar = 0; bar < 20; ++bar) {
        text += "[BarState-Bar" + QByteArray::number(bar) +
                "]\r\nBarID=" + QByteArray::number(59392 + bar) +
                "\r\nVisible=1\r\nXPos=0\r\nYPos=" + QByteArray::number(bar * 30) + "\r\n";
    }
    WriteFileAtomically(SettingsPath(), text);
}

CBenchRegistrar settingsLoad({QStringLiteral("Settings file: load 300 lines, read 150 values"), 5,
                              WriteSettingsFile,
                              [] {
                                  // Invalidating first each time makes every run load the file
                                  // again rather than reuse the previous run's reading.
                                  CPrivateProfile::Invalidate(SettingsPath());
                                  IniFile file(SettingsPath());
                                  file.SetSection(QStringLiteral("Settings"));
                                  int sum = 0;
                                  // Reads Value0 to Value149, 150 of the 200 values; the sum is 7
                                  // * (149 * 150 / 2) = 78225.
                                  for (int i = 0; i < 150; ++i) {
                                      sum += file.GetInt(QStringLiteral("Value%1").arg(i), 0);
                                  }
                                  // A volatile copy keeps the reads from being optimized away.
                                  volatile int keep = sum;
                                  (void)keep;
                              },
                              50});

QString TextPath(const char* name)
{
    return BenchFolder() + QLatin1String(name);
}

constexpr qsizetype kMiB = 1024 * 1024;

// Whole lines of the same text until the encoded file holds at least one MiB.
template <typename Encode>
QByteArray OneMiBOf(Encode encode, const QByteArray& start = QByteArray())
{
    // The line mixes ASCII with accented letters and an en dash, so each encoding has non-ASCII
    // work to do.
    const QString line =
        QStringLiteral("Zürich café naïve résumé – plain ASCII words and more\r\n");
    const QByteArray encodedLine = encode(line);
    QByteArray bytes = start;
    // Only whole lines are appended, so the result is at least 1 MiB, exceeds it by less than one
    // line, and `start` counts toward the size.
    while (bytes.size() < kMiB) {
        bytes += encodedLine;
    }
    return bytes;
}

// One MiB of text in each of three encodings.
void WriteTextFiles()
{
    WriteFileAtomically(TextPath("utf8.txt"),
                        OneMiBOf([](const QString& text) { return text.toUtf8(); }));
    WriteFileAtomically(TextPath("cp1252.txt"), OneMiBOf([](const QString& text) {
                            QByteArray latin;
                            for (const QChar ch : text) {
                                // Characters below 256 are written as single bytes, and for these
                                // accented letters those bytes match windows-1252; the en dash is
                                // replaced by '-'.
                                latin += ch.unicode() < 256 ? char(ch.unicode()) : '-';
                            }
                            return latin;
                        }));
    WriteFileAtomically(TextPath("utf16.txt"),
                        OneMiBOf(
                            [](const QString& text) {
                                // The code units are copied raw in the host's byte order, which
                                // matches the FF FE mark placed in front on little-endian
                                // machines.
                                return QByteArray(reinterpret_cast<const char*>(text.utf16()),
                                                  text.size() * 2);
                            },
                            QByteArray("\xFF\xFE", 2)));
}

void ReadText(const char* name)
{
    bool ok = false;
    // The decoded length is stored in a volatile, so the read cannot be dropped as unused.
    volatile auto size = ReadTextFile(TextPath(name), QString(), &ok).size();
    (void)size;
}

// This case's set-up writes all three files.
CBenchRegistrar readUtf8({QStringLiteral("ReadTextFile 1 MiB, UTF-8"), 20, WriteTextFiles,
                          [] { ReadText("utf8.txt"); }, 20});
// Has no set-up of its own: it needs the file written during the UTF-8 case's set-up earlier in
// the same process.
CBenchRegistrar readLegacy({QStringLiteral("ReadTextFile 1 MiB, windows-1252"),
                            20,
                            {},
                            [] { ReadText("cp1252.txt"); },
                            20});
// Like the windows-1252 case, this depends on `WriteTextFiles` having run in the UTF-8 case's
// set-up.
CBenchRegistrar readWide(
    {QStringLiteral("ReadTextFile 1 MiB, UTF-16LE"), 20, {}, [] { ReadText("utf16.txt"); }, 20});

}  // namespace
