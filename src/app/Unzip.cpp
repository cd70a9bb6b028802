/*
 * Unpacks a zip archive into an existing folder in three stages, so that a bad archive leaves the
 * folder untouched. First, every entry's name, kind and declared size is checked without writing
 * anything. Second, every entry is inflated into a temporary folder beside the target, and each
 * entry's real size, total size and CRC are checked. Third, the code confirms that every entry can
 * take its place, then creates the folders and renames the files into the target. CArchive and CFd
 * close their handles on every return path, and QTemporaryDir removes the staging folder when it
 * goes out of scope.
 */
#include "app/Unzip.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <minizip/unzip.h>

#include "platform/TextCodec.h"

namespace {

// The longest entry path accepted, counted in UTF-16 units after backslashes have been turned into
// slashes.
constexpr int kMaxNameLength = 259;
// Bit 11 of the entry's general-purpose flag. When it is set, the stored name is decoded as UTF-8.
// Otherwise it goes through DecodeLegacy.
constexpr uLong kUtf8NameFlag = 0x800;
constexpr uLong kDosDirectory = 0x10;
// Compared with the high byte of the "version made by" field. For Unix archives, the high 16 bits
// of the external attributes hold the file's st_mode.
constexpr uLong kMadeByUnix = 3;
constexpr int kBlock = 16 * 1024;

// Built in the first pass. InflateEntry may later replace the DOS time with times taken from the
// entry's local extra field.
struct CEntry
{
    QString path;  // relative, "/"-separated, no trailing "/"
    bool folder = false;
    quint64 size = 0;
    qint64 modified = 0;  // seconds since the epoch
    qint64 accessed = 0;
};

// Lets every failure path end with a single return statement. The why pointer may be null, in
// which case the text is dropped.
bool Fail(QString* why, const QString& text)
{
    if (why) {
        *why = text;
    }
    return false;
}

// Closes the archive however the unpacking ends.
class CArchive
{
public:
    explicit CArchive(const QString& path) : m_file(unzOpen64(QFile::encodeName(path).constData()))
    {}
    ~CArchive()
    {
        if (m_file) {
            unzClose(m_file);
        }
    }
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    unzFile Get() const { return m_file; }

private:
    unzFile m_file;
};

// Owns one descriptor. Close hands the descriptor back first, so the destructor never closes it a
// second time, and it reports close errors, because a write error can first show up at close.
class CFd
{
public:
    explicit CFd(int fd) : m_fd(fd) {}
    ~CFd()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return m_fd; }
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool IsUnixEntry(const unz_file_info64& info)
{
    return (info.version >> 8) == kMadeByUnix;
}

mode_t UnixMode(const unz_file_info64& info)
{
    return mode_t(info.external_fa >> 16);
}

// Links, pipes, devices and sockets would point outside or block the reader.
bool IsSpecialUnixEntry(const unz_file_info64& info)
{
    // A zero mode means the archive gave no Unix type, so such an entry is handled like one from
    // any other system.
    if (!IsUnixEntry(info) || UnixMode(info) == 0) {
        return false;
    }
    const mode_t mode = UnixMode(info);
    return S_ISLNK(mode) || S_ISFIFO(mode) || S_ISCHR(mode) || S_ISBLK(mode) || S_ISSOCK(mode);
}

bool IsFolderEntry(const QString& path, const unz_file_info64& info)
{
    // Any one of three signs marks a folder: a trailing slash, the DOS directory bit, or a Unix
    // directory mode.
    return path.endsWith(QLatin1Char('/')) || (info.external_fa & kDosDirectory) != 0 ||
           (IsUnixEntry(info) && S_ISDIR(UnixMode(info)));
}

qint64 DosTime(const unz_file_info64& info)
{
    const tm_unz& t = info.tmu_date;
    // minizip counts months from 0, hence the +1. An impossible date or time makes the QDateTime
    // invalid, and the time becomes 0.
    const QDateTime time(QDate(int(t.tm_year), int(t.tm_mon) + 1, int(t.tm_mday)),
                         QTime(int(t.tm_hour), int(t.tm_min), int(t.tm_sec)), Qt::LocalTime);
    return time.isValid() ? time.toSecsSinceEpoch() : 0;
}

quint32 ReadLe32(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 ReadLe16(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// The modification and access times of the local header's "UT" extra field,
// where it gives them.
void ReadExtendedTimes(const QByteArray& extra, CEntry& entry)
{
    // Each extra block is a 2-byte id, a 2-byte size and then its data. The walk stops at the
    // first "UT" block, or at a block whose size runs past the end.
    qsizetype at = 0;
    while (at + 4 <= extra.size()) {
        const quint16 id = ReadLe16(extra, at);
        const quint16 size = ReadLe16(extra, at + 2);
        const qsizetype data = at + 4;
        if (data + size > extra.size()) {
            return;
        }
        if (id == 0x5455 && size >= 1) {
            const quint8 flags = quint8(extra[data]);
            qsizetype field = data + 1;
            if ((flags & 1) && field + 4 <= data + size) {
                // The stamps are signed 32-bit seconds, so the cast keeps times before 1970
                // negative. When only the modification time is given, the access time gets the
                // same value.
                entry.modified = qint32(ReadLe32(extra, field));
                entry.accessed = entry.modified;
                field += 4;
            }
            if ((flags & 2) && field + 4 <= data + size) {
                entry.accessed = qint32(ReadLe32(extra, field));
            }
            return;
        }
        at = data + size;
    }
}

// The stored name, read to its stored length (a NUL inside stays).
bool CurrentEntry(unzFile zip, unz_file_info64& info, QByteArray& name)
{
    // The first call only learns the name's length. The second call reads the name into a buffer
    // one byte longer, and the result is then cut back to exactly that length.
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        return false;
    }
    name = QByteArray(qsizetype(info.size_filename) + 1, '\0');
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), uLong(name.size()), nullptr, 0, nullptr,
                                0) != UNZ_OK) {
        return false;
    }
    name.truncate(qsizetype(info.size_filename));
    return true;
}

// Writes the current entry to `path` (a new file), checking its size, the
// byte limit and its CRC.
bool InflateEntry(unzFile zip, const QString& path, CEntry& entry, qint64& total,
                  const CUnzipLimits& limits, QString* why)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        return Fail(why, QStringLiteral("cannot read the entry %1").arg(entry.path));
    }
    const int extraSize = unzGetLocalExtrafield(zip, nullptr, 0);
    if (extraSize > 0) {
        QByteArray extra(extraSize, '\0');
        if (unzGetLocalExtrafield(zip, extra.data(), unsigned(extraSize)) == extraSize) {
            ReadExtendedTimes(extra, entry);
        }
    }
    // O_EXCL makes the call fail if the path already exists, so a second entry with the same name
    // is refused with "cannot create". O_NOFOLLOW refuses a link at the final component.
    CFd out(::open(QFile::encodeName(path).constData(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (out.Get() < 0) {
        unzCloseCurrentFile(zip);
        return Fail(why, QStringLiteral("cannot create %1: %2").arg(path, qt_error_string(errno)));
    }
    std::array<char, kBlock> buffer{};
    quint64 written = 0;
    for (;;) {
        const int got = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()));
        if (got < 0) {
            unzCloseCurrentFile(zip);
            return Fail(why, QStringLiteral("the entry %1 is damaged").arg(entry.path));
        }
        if (got == 0) {
            break;
        }
        written += quint64(got);
        total += got;
        // The amount read may never pass the size the directory declared, nor may the running
        // total across all entries pass the limit. Both are checked after every block, so an
        // archive that inflates far beyond its stated size stops early.
        if (written > entry.size || total > limits.maxTotalBytes) {
            unzCloseCurrentFile(zip);
            return Fail(
                why, QStringLiteral("the entry %1 unpacks to more than it says").arg(entry.path));
        }
        // Partial writes are continued from where they stopped, and a write interrupted by a
        // signal is retried.
        for (int done = 0; done < got;) {
            const ssize_t n = ::write(out.Get(), buffer.data() + done, size_t(got - done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                unzCloseCurrentFile(zip);
                return Fail(
                    why, QStringLiteral("cannot write %1: %2").arg(path, qt_error_string(errno)));
            }
            done += int(n);
        }
    }
    // The CRC is checked only when the whole declared size was read.
    const bool whole = written == entry.size;
    // minizip reports a CRC mismatch when the entry is closed after it has been fully read.
    // Reading less than the declared size also counts as damaged.
    if (unzCloseCurrentFile(zip) != UNZ_OK || !whole) {
        return Fail(why, QStringLiteral("the entry %1 is damaged (size or CRC)").arg(entry.path));
    }
    // futimens takes the access time first and the modification time second. The times are set
    // before close, while the descriptor is still open.
    const struct timespec times[2] = {{time_t(entry.accessed), 0}, {time_t(entry.modified), 0}};
    ::futimens(out.Get(), times);
    if (!out.Close()) {
        return Fail(why, QStringLiteral("cannot write %1: %2").arg(path, qt_error_string(errno)));
    }
    return true;
}

// An archive of no entries is its end record alone, which minizip cannot
// find at the very start of a file.
bool IsEmptyArchive(const QString& path)
{
    QFile file(path);
    // 22 bytes is the fixed part of the end record. Its comment can add up to 0xFFFF bytes, so any
    // other file size cannot be an archive with no entries.
    if (!file.open(QIODevice::ReadOnly) || file.size() < 22 || file.size() > 22 + 0xFFFF) {
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The file must be the end record alone: the signature at offset 0, zero entries at offsets 8
    // and 10, and the comment length at offset 20 covering exactly the rest of the file.
    return bytes.startsWith(QByteArrayView("PK\x05\x06", 4)) && ReadLe16(bytes, 8) == 0 &&
           ReadLe16(bytes, 10) == 0 && 22 + qsizetype(ReadLe16(bytes, 20)) == bytes.size();
}

enum class NodeType { Missing, Folder, File, Other };

NodeType TypeOf(const QString& path)
{
    struct stat info
    {};
    // lstat does not follow links, so a link counts as Other. Any error other than "missing" also
    // counts as Other, and CanPlace refuses it.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return errno == ENOENT ? NodeType::Missing : NodeType::Other;
    }
    if (S_ISDIR(info.st_mode)) {
        return NodeType::Folder;
    }
    return S_ISREG(info.st_mode) ? NodeType::File : NodeType::Other;
}

// Whether every existing folder on the way to `entry` inside `target` is a
// real folder and its own name, where it exists, is of its kind.
bool CanPlace(const QString& target, const CEntry& entry, QString* why)
{
    // For example, with the target /t and the entry a/b.txt, /t/a must be missing or a folder, and
    // /t/a/b.txt must be missing or a regular file. An existing regular file is replaced by the
    // later rename.
    const QStringList parts = entry.path.split(QLatin1Char('/'));
    QString path = target;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        path += QLatin1Char('/') + parts[i];
        const NodeType type = TypeOf(path);
        const bool last = i == parts.size() - 1;
        const bool fits =
            type == NodeType::Missing ||
            (last && !entry.folder ? type == NodeType::File : type == NodeType::Folder);
        if (!fits) {
            return Fail(why, QStringLiteral("%1 is in the way").arg(path));
        }
    }
    return true;
}

bool MakeFolder(const QString& path)
{
    // A path that already exists is accepted, so the same folder can be made again for each entry
    // under it.
    return ::mkdir(QFile::encodeName(path).constData(), 0777) == 0 || errno == EEXIST;
}

// Makes the folders of `relative` inside `root`, one at a time.
bool MakeFolders(const QString& root, const QString& relative)
{
    QString path = root;
    // Empty parts are skipped, so the empty parent of a top-level file makes no folder.
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        if (!MakeFolder(path)) {
            return false;
        }
    }
    return true;
}

QString ParentOf(const QString& relative)
{
    // "a/b/c.txt" gives "a/b", and "c.txt" gives an empty string.
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : relative.left(slash);
}

}  // namespace

// Returns the slash-separated path, or an empty string to refuse the entry. For example,
// "dir\sub\f.txt" becomes "dir/sub/f.txt", while "../x", "/x", "C:x", "a//b" and names with
// control characters are refused. A folder keeps its trailing slash.
QString UnzipEntryPath(const QString& storedName)
{
    QString path = storedName;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || path.size() > kMaxNameLength || path.startsWith(QLatin1Char('/')) ||
        path.contains(QLatin1Char(':'))) {
        return QString();
    }
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return QString();
        }
    }
    const bool folder = path.endsWith(QLatin1Char('/'));
    // The trailing slash is removed before splitting, so "d/" does not count as having an empty
    // last part.
    const QStringList parts = (folder ? path.chopped(1) : path).split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            return QString();
        }
    }
    return path;
}

bool UnzipToFolder(const QString& zip, const QString& folder, const CUnzipLimits& limits,
                   QString* why)
{
    // The target is made absolute and cleaned once, so every path built from it later is plain.
    const QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (TypeOf(target) != NodeType::Folder) {
        return Fail(why, QStringLiteral("%1 is not a folder").arg(target));
    }
    CArchive archive(zip);
    if (!archive.Get()) {
        // minizip cannot open an archive with no entries, so such a file counts as a success with
        // nothing unpacked.
        if (IsEmptyArchive(zip)) {
            return true;
        }
        return Fail(why, QStringLiteral("%1 is not a zip archive").arg(zip));
    }

    // First pass: every name and kind is checked before anything is written.
    QList<CEntry> entries;
    quint64 declared = 0;
    int step = unzGoToFirstFile(archive.Get());
    while (step == UNZ_OK) {
        unz_file_info64 info{};
        QByteArray raw;
        if (!CurrentEntry(archive.Get(), info, raw)) {
            return Fail(why, QStringLiteral("the archive's directory is damaged"));
        }
        const QString name =
            (info.flag & kUtf8NameFlag) ? QString::fromUtf8(raw) : DecodeLegacy(raw);
        // A NUL inside the stored name would cut the name short when it is used as a file path, so
        // such an entry is refused.
        const QString path = raw.contains('\0') ? QString() : UnzipEntryPath(name);
        if (path.isEmpty()) {
            return Fail(why, QStringLiteral("refused entry name \"%1\"").arg(name));
        }
        if (IsSpecialUnixEntry(info)) {
            return Fail(why, QStringLiteral("refused entry %1: not a file or folder").arg(path));
        }
        CEntry entry;
        entry.folder = IsFolderEntry(path, info);
        entry.path = path.endsWith(QLatin1Char('/')) ? path.chopped(1) : path;
        entry.size = entry.folder ? 0 : info.uncompressed_size;
        entry.modified = entry.accessed = DosTime(info);
        declared += entry.size;
        // The sum of declared sizes is checked before anything is written, so an archive that
        // claims too much fails in the first pass.
        if (declared > quint64(limits.maxTotalBytes)) {
            return Fail(why, QStringLiteral("the archive unpacks to more than %1 bytes")
                                 .arg(limits.maxTotalBytes));
        }
        entries.append(entry);
        step = unzGoToNextFile(archive.Get());
    }
    // A loop that ends with anything other than the end of the list means the directory could not
    // be walked to the end.
    if (step != UNZ_END_OF_LIST_OF_FILE) {
        return Fail(why, QStringLiteral("the archive's directory is damaged"));
    }

    // Second pass, into a fresh folder beside the target on the same file
    // system; it goes however this ends.
    QTemporaryDir staging(QFileInfo(target).absolutePath() + QStringLiteral("/.unzip-XXXXXX"));
    if (!staging.isValid()) {
        return Fail(why, QStringLiteral("cannot make a staging folder beside %1").arg(target));
    }
    const QString stage = staging.path();
    qint64 total = 0;
    step = unzGoToFirstFile(archive.Get());
    // The second pass walks the directory again in the same order as the first, so each CEntry
    // matches the current file.
    for (CEntry& entry : entries) {
        if (step != UNZ_OK) {
            return Fail(why, QStringLiteral("the archive's directory is damaged"));
        }
        if (entry.folder) {
            if (!MakeFolders(stage, entry.path)) {
                return Fail(why, QStringLiteral("cannot make the folder %1").arg(entry.path));
            }
        } else if (!MakeFolders(stage, ParentOf(entry.path)) ||
                   !InflateEntry(archive.Get(), stage + QLatin1Char('/') + entry.path, entry, total,
                                 limits, why)) {
            // A failure in MakeFolders leaves why unset, while InflateEntry always fills it. Only
            // the first case needs the text filled in here.
            if (why && why->isEmpty()) {
                *why = QStringLiteral("cannot make the folder of %1").arg(entry.path);
            }
            return false;
        }
        step = unzGoToNextFile(archive.Get());
    }

    // Nothing moves unless every entry can take its place.
    for (const CEntry& entry : entries) {
        if (!CanPlace(target, entry, why)) {
            return false;
        }
    }
    for (const CEntry& entry : entries) {
        if (entry.folder) {
            if (!MakeFolders(target, entry.path)) {
                return Fail(why, QStringLiteral("cannot make the folder %1").arg(entry.path));
            }
            continue;
        }
        const QString destination = target + QLatin1Char('/') + entry.path;
        // rename replaces an existing regular file at the destination. The parent folders are made
        // first, because the target may lack them.
        if (!MakeFolders(target, ParentOf(entry.path)) ||
            ::rename(QFile::encodeName(stage + QLatin1Char('/') + entry.path).constData(),
                     QFile::encodeName(destination).constData()) != 0) {
            return Fail(
                why,
                QStringLiteral("cannot place %1: %2").arg(destination, qt_error_string(errno)));
        }
    }
    return true;
}
