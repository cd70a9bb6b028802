// Fuzz target: arbitrary bytes as the recently-closed list's file. Decodes
// them and checks what every reading must keep: at most 24 entries, each
// title and address trimmed, non-empty and on one line; then writes the list
// back and checks it reads the same.

#include "groups/RecentClosed.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_recentclosed: %s\n", what);
        std::abort();
    }
}

bool OneTrimmedLine(const QString& text)
{
    return !text.isEmpty() && text == text.trimmed() && !text.contains(QLatin1Char('\n'));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QList<CWebSite> entries;
    const bool marked = RecentClosed::Decode(bytes, &entries);
    Check(marked || entries.isEmpty(), "entries from a file without byte-order mark");
    Check(entries.size() <= RecentClosed::kMaxEntries, "more than 24 entries");
    for (const CWebSite& site : entries) {
        Check(OneTrimmedLine(site.title), "a title that is not one trimmed line");
        Check(OneTrimmedLine(site.url), "an address that is not one trimmed line");
    }
    QList<CWebSite> again;
    Check(RecentClosed::Decode(RecentClosed::Encode(entries), &again), "written without the mark");
    Check(again == entries, "the list reads back differently");
    return 0;
}
