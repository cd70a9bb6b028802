// Fuzz target: arbitrary bytes as a URL filter list file. Every pattern read
// is trimmed, lower-case, not empty and no comment or section line; a list
// written and read again is the same list; the index built from it agrees
// with trying every pattern.

#include "filter/urlfilter/UrlFilter.h"
#include "filter/urlfilter/UrlFilterList.h"
#include "platform/FileUtil.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string g_folder;

void RemoveFolder()
{
    ::unlink((g_folder + "/in.ini").c_str());
    ::unlink((g_folder + "/out.ini").c_str());
    ::rmdir(g_folder.c_str());
}

// One private folder per process, in memory when /dev/shm is there.
const QString& FuzzFolder()
{
    static const QString folder = []() -> QString {
        const QString base = QFile::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        const QString made =
            base + QStringLiteral("/corvane-fuzz-urlfilterfile-") + QString::number(::getpid());
        QDir().mkpath(made);
        g_folder = QFile::encodeName(made).toStdString();
        std::atexit(RemoveFolder);
        return made + QLatin1Char('/');
    }();
    return folder;
}

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_urlfilterfile: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString in = FuzzFolder() + QStringLiteral("in.ini");
    const QString out = FuzzFolder() + QStringLiteral("out.ini");
    Check(WriteFileAtomically(in, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))),
          "cannot write the input file");
    const QStringList patterns = ReadUrlFilterFile(in);
    bool wholeText = true;
    for (const QString& pattern : patterns) {
        Check(!pattern.isEmpty(), "an empty pattern");
        Check(pattern == pattern.trimmed(), "a pattern with white space around it");
        Check(pattern == pattern.toLower(), "a pattern not in lower case");
        Check(!pattern.startsWith(QLatin1Char('#')) && !pattern.startsWith(QLatin1Char('[')),
              "a comment or section line kept");
        wholeText = wholeText && pattern.isValidUtf16();
    }
    Check(WriteUrlFilterFile(out, patterns), "cannot write the list");
    // Lone surrogates of a UTF-16 file cannot be written as UTF-8.
    if (wholeText) {
        Check(ReadUrlFilterFile(out) == patterns, "the list does not read back the same");
    }
    const CUrlFilterList list(patterns);
    for (const QString& url : {QStringLiteral("http://ads.example.com/banner.gif?x=1"),
                               patterns.value(0), patterns.value(patterns.size() / 2)}) {
        Check(list.FirstMatch(url) == list.FirstMatchByScan(url),
              "the index and the plain scan disagree");
    }
    return 0;
}
