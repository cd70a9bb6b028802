/*
 * Builds a zip archive in two passes. Write has minizip produce it from the entries, with each NUL
 * in a name stood in by "_", a UT timestamp field, and Unix or DOS attributes. Patch then reopens
 * the file and walks the central directory in entry order, putting back the true names and, where
 * asked, a false uncompressed size or a CRC with one bit flipped. No patch changes the file's
 * length, so no offset minizip wrote moves. Patch runs only when Write succeeded.
 */
#include "ZipWriter.h"

#include <QFile>

#include <minizip/zip.h>

namespace {

// Stores value's low 16 bits little-endian; bytes at and at + 1 must already exist, and 0x1234
// becomes 34 then 12.
void PutLe16(QByteArray& bytes, qsizetype at, quint32 value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

// Low half first, so 0x12345678 is stored as 78 56 34 12.
void PutLe32(QByteArray& bytes, qsizetype at, quint32 value)
{
    PutLe16(bytes, at, value & 0xFFFF);
    PutLe16(bytes, at + 2, value >> 16);
}

quint32 Le32(const QByteArray& bytes, qsizetype at)
{
    // Reading through unsigned char keeps bytes of 0x80 and above from sign-extending; four bytes
    // from at must exist.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint32 Le16(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8;
}

// Header ID 0x5455, then a flag byte (1 modified, 2 accessed), then each time present as 32 bits
// in that order; with both times that is a 4-byte header plus 9 bytes, with neither nothing at
// all.
QByteArray UtField(const CZipEntry& entry)
{
    if (!entry.utModified && !entry.utAccessed) {
        return {};
    }
    QByteArray data(1, char((entry.utModified ? 1 : 0) | (entry.utAccessed ? 2 : 0)));
    for (const std::optional<qint64>& time : {entry.utModified, entry.utAccessed}) {
        if (time) {
            QByteArray value(4, '\0');
            PutLe32(value, 0, quint32(*time));
            data += value;
        }
    }
    QByteArray field(4, '\0');
    PutLe16(field, 0, 0x5455);
    PutLe16(field, 2, quint32(data.size()));
    return field + data;
}

// The name minizip is given: NUL (which a C string cannot hold) stands as "_"
// and is patched in afterwards.
QByteArray Placeholder(const QByteArray& name)
{
    // Keeps the name's length, which Patch relies on to overwrite it byte for byte.
    QByteArray placeholder = name;
    placeholder.replace('\0', '_');
    return placeholder;
}

bool Write(const QString& path, const QList<CZipEntry>& entries)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip) {
        return false;
    }
    bool ok = true;
    for (const CZipEntry& entry : entries) {
        zip_fileinfo info{};
        const QDate date = entry.dosTime.date();
        const QTime time = entry.dosTime.time();
        // tm_zip counts months from 0 and takes the full year.
        info.tmz_date = {uInt(time.second()), uInt(time.minute()),    uInt(time.hour()),
                         uInt(date.day()),    uInt(date.month() - 1), uInt(date.year())};
        // Unix mode in the high 16 bits; 0x10, the DOS directory attribute, in the low ones.
        info.external_fa = (uLong(entry.unixMode) << 16) | (entry.dosFolder ? 0x10 : 0);
        // Host 3 (Unix) in the high byte when a mode is given, else 0; made-by version 20 in the
        // low byte.
        const uLong madeBy = entry.unixMode ? (3u << 8) | 20 : 20;
        const QByteArray extra = UtField(entry);
        const QByteArray name = Placeholder(entry.name);
        // The UT field goes to the local header only; method 0 stores, 0x800 sets bit 11. After a
        // failure, later calls are skipped, but the loop still runs.
        ok = ok && zipOpenNewFileInZip4_64(
                       zip, name.constData(), &info, extra.isEmpty() ? nullptr : extra.constData(),
                       uInt(extra.size()), nullptr, 0, nullptr, entry.deflate ? Z_DEFLATED : 0,
                       Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                       nullptr, 0, madeBy, entry.utf8Flag ? 0x800 : 0, 0) == ZIP_OK;
        // Empty data makes no write call.
        ok = ok &&
             (entry.data.isEmpty() || zipWriteInFileInZip(zip, entry.data.constData(),
                                                          unsigned(entry.data.size())) == ZIP_OK);
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose runs even after a failure, so the handle is released.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Patches names, sizes and CRCs in the local and central headers.
bool Patch(const QString& path, const QList<CZipEntry>& entries)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        return false;
    }
    QByteArray bytes = file.readAll();
    // Searches for the last end-of-central-directory signature, because member data may hold the
    // same four bytes earlier.
    const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0) {
        return false;
    }
    qsizetype central = Le32(bytes, end + 16);
    for (const CZipEntry& entry : entries) {
        if (Le32(bytes, central) != 0x02014b50) {
            return false;
        }
        // Central record: local header offset at 42, name length at 28, extra and comment lengths
        // at 30 and 32, after a 46-byte fixed part.
        const qsizetype local = Le32(bytes, central + 42);
        const qsizetype nameLength = Le16(bytes, central + 28);
        const qsizetype next =
            central + 46 + nameLength + Le16(bytes, central + 30) + Le16(bytes, central + 32);
        // The name starts at 46 in the central record and at 30 in the local header; its length
        // equals the placeholder's, so next stays valid.
        bytes.replace(central + 46, nameLength, entry.name);
        bytes.replace(local + 30, nameLength, entry.name);
        if (entry.declaredSize >= 0) {
            // The uncompressed size sits at 24 centrally and at 22 locally; both get the same
            // value.
            PutLe32(bytes, central + 24, quint32(entry.declaredSize));
            PutLe32(bytes, local + 22, quint32(entry.declaredSize));
        }
        if (entry.badCrc) {
            // Flipping bit 0 of the CRC (16 central, 14 local) keeps the two headers agreeing with
            // each other but not with the data.
            PutLe32(bytes, central + 16, Le32(bytes, central + 16) ^ 1);
            PutLe32(bytes, local + 14, Le32(bytes, local + 14) ^ 1);
        }
        central = next;
    }
    // The length is unchanged, so writing from 0 replaces every byte with no truncation.
    return file.seek(0) && file.write(bytes) == bytes.size();
}

}  // namespace

bool WriteTestZip(const QString& path, const QList<CZipEntry>& entries)
{
    QFile::remove(path);
    return Write(path, entries) && Patch(path, entries);
}
