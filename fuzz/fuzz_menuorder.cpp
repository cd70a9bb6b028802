// Fuzz target: arbitrary bytes as a folder's order file. Lists a small folder
// through it and checks what every listing must keep: each item exactly once,
// the names the file lists first in the file's order, the rest in default
// order; then writes the order back and checks it reads as written.

#include "favorites/MenuOrder.h"
#include "platform/FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QStringList>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string g_folder;

void RemoveFolder()
{
    QDir(QFile::decodeName(g_folder.c_str())).removeRecursively();
}

// One private folder per process, in memory when /dev/shm is there, holding
// a few items whose names the seeds use.
const QString& FuzzFolder()
{
    static const QString folder = []() -> QString {
        const QString base = QFile::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        const QString path = base + QStringLiteral("/corvane-fuzz-menuorder-") +
                             QString::number(::getpid()) + QLatin1Char('/');
        QDir().mkpath(path);
        for (const char* name : {"b", "A", "Sub"}) {
            QDir().mkpath(path + QLatin1String(name));
        }
        for (const char* name : {"z.url", "C.url", "café.url", "a.url", "[x].url"}) {
            QFile file(path + QString::fromUtf8(name));
            file.open(QIODevice::WriteOnly);
        }
        g_folder = QFile::encodeName(path).toStdString();
        std::atexit(RemoveFolder);
        return path;
    }();
    return folder;
}

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_menuorder: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& folder = FuzzFolder();
    ResetMenuOrder(folder);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Odd first bytes go in as the legacy file, which is copied first.
    const bool legacy = size > 0 && (data[0] & 1);
    Check(WriteFileAtomically(folder + (legacy ? QStringLiteral("menuorder.ini")
                                               : QStringLiteral("MenuOrderW.ini")),
                              bytes),
          "cannot write the input file");

    const QStringList plain = [&] {
        QStringList items = ListFolder(folder, QStringLiteral("*.*"), true);
        return items;
    }();
    const QStringList order = ReadMenuOrder(folder);
    for (const QString& line : order) {
        Check(!line.isEmpty() && line.size() <= kMenuOrderMaxLine, "a line out of bounds");
        Check(line == line.trimmed(), "an untrimmed line");
    }
    Check(plain.size() == 8, "an item is missing or listed twice");
    Check(QSet<QString>(plain.begin(), plain.end()).size() == plain.size(), "an item twice");

    // The listed names lead, in the file's order; the rest keep default order.
    QStringList leading;
    for (const QString& line : order) {
        if (plain.contains(line) && !leading.contains(line)) {
            leading << line;
        }
    }
    Check(plain.mid(0, leading.size()) == leading, "the order file's names do not lead");
    QStringList rest = plain.mid(leading.size());
    QStringList sortedRest = rest;
    std::stable_sort(sortedRest.begin(), sortedRest.end(), [&](const QString& a, const QString& b) {
        const bool aFolder = QFileInfo(folder + a).isDir();
        const bool bFolder = QFileInfo(folder + b).isDir();
        if (aFolder != bFolder) {
            return aFolder;
        }
        return CompareItemNames(a, b) < 0;
    });
    Check(rest == sortedRest, "the unlisted items are out of order");

    // Written back, the order reads as written.
    if (WriteMenuOrder(folder, plain)) {
        Check(ReadMenuOrder(folder) == plain, "a written order does not read back");
        Check(ListFolder(folder, QStringLiteral("*.*"), true) == plain, "the listing changed");
    }
    return 0;
}
