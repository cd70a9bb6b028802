// Fuzz target: arbitrary bytes as a private-profile file. Reads every section
// and key it finds, writes one key, and checks what a write must keep: every
// other value reads as before, the written value reads back, and the file on
// disk reads the same as the engine's cached copy.

#include "platform/FileUtil.h"
#include "platform/IniFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Entry
{
    QString section;
    QString key;
    QString value;
};

std::string g_folder;

void RemoveFolder()
{
    ::unlink((g_folder + "/fuzz.ini").c_str());
    ::rmdir(g_folder.c_str());
}

// One private folder per process, in memory when /dev/shm is there.
const QString& FuzzFile()
{
    static const QString path = []() -> QString {
        const QString base = QFile::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        const QString folder =
            base + QStringLiteral("/corvane-fuzz-inifile-") + QString::number(::getpid());
        QDir().mkpath(folder);
        g_folder = QFile::encodeName(folder).toStdString();
        std::atexit(RemoveFolder);
        return folder + QStringLiteral("/fuzz.ini");
    }();
    return path;
}

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_inifile: %s\n", what);
        std::abort();
    }
}

std::vector<Entry> ReadAll(const QString& path)
{
    std::vector<Entry> entries;
    for (const QString& section : CPrivateProfile::Sections(path).mid(0, 16)) {
        for (const QString& key : CPrivateProfile::Keys(path, section).mid(0, 16)) {
            entries.push_back(
                {section, key, CPrivateProfile::GetString(path, section, key, QString(), INT_MAX)});
            CPrivateProfile::GetInt(path, section, key, -1);
        }
    }
    return entries;
}

void CheckUnchanged(const QString& path, const std::vector<Entry>& before, const QString& written)
{
    for (const Entry& entry : before) {
        if (entry.key.compare(written, Qt::CaseInsensitive) == 0) {
            continue;
        }
        Check(CPrivateProfile::GetString(path, entry.section, entry.key, QStringLiteral("<gone>"),
                                         INT_MAX) == entry.value,
              "a value the write did not touch changed");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& path = FuzzFile();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Check(WriteFileAtomically(path, bytes), "cannot write the input file");
    CPrivateProfile::Invalidate(path);

    const std::vector<Entry> before = ReadAll(path);
    const QStringList sections = CPrivateProfile::Sections(path);
    IniFile ini(path);
    ini.GetString(QStringLiteral("SUUrl"));
    ini.GetInt(QStringLiteral("Count"), 0);

    const QString section = sections.isEmpty() ? QStringLiteral("Fuzz") : sections.first();
    const QString key = QStringLiteral("FuzzKey");
    const QString value = QStringLiteral("fuzz \"value\" =");
    bool written = false;
    {
        // Odd first bytes take the batch path.
        const bool batched = size > 0 && (data[0] & 1);
        CProfileBatch* batch = batched ? new CProfileBatch(path) : nullptr;
        written = CPrivateProfile::WriteString(path, section, key, value);
        if (batch) {
            Check(batch->Commit() || !written, "batch commit failed");
            delete batch;
        }
    }
    if (!written) {
        // Only names that cannot be written (a lone CR, an empty name) refuse.
        Check(CPrivateProfile::Sections(path) == sections, "a refused write changed the file");
        return 0;
    }
    Check(CPrivateProfile::GetString(path, section, key, QString(), INT_MAX) == value,
          "the written value does not read back");
    CheckUnchanged(path, before, key);

    // What is on disk reads as the cache does.
    CPrivateProfile::Invalidate(path);
    Check(CPrivateProfile::GetString(path, section, key, QString(), INT_MAX) == value,
          "the written value is not on disk");
    CheckUnchanged(path, before, key);

    Check(CPrivateProfile::DeleteKey(path, section, key), "delete failed");
    Check(!CPrivateProfile::HasKey(path, section, key), "deleted key still there");
    return 0;
}
