#pragma once

// Writes zip archives for tests, well-formed or hostile: minizip writes them,
// then the bytes are patched where minizip would refuse (names holding NUL,
// sizes that lie, a broken CRC).
//
//     CZipEntry entry{"skin.ini", "[General]\r\n"};
//     QVERIFY(WriteTestZip(path, {entry, CZipEntry::Folder("sub/")}));

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct CZipEntry
{
    QByteArray name;  // the stored bytes, as they are
    QByteArray data;
    bool deflate = true;
    bool utf8Flag = false;   // general-purpose bit 11
    quint32 unixMode = 0;    // non-zero: made by Unix, with this st_mode
    bool dosFolder = false;  // the DOS directory attribute
    QDateTime dosTime = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 6), Qt::LocalTime);
    std::optional<qint64> utModified;  // a "UT" extra field in the local header
    std::optional<qint64> utAccessed;
    qint64 declaredSize = -1;  // >= 0: the uncompressed size written instead
    bool badCrc = false;

    static CZipEntry Folder(const QByteArray& name)
    {
        CZipEntry entry;
        entry.name = name;
        entry.deflate = false;
        return entry;
    }
    static CZipEntry Link(const QByteArray& name, const QByteArray& target)
    {
        CZipEntry entry;
        entry.name = name;
        entry.data = target;
        entry.deflate = false;
        entry.unixMode = 0120777;
        return entry;
    }
};

// False when the archive could not be written.
bool WriteTestZip(const QString& path, const QList<CZipEntry>& entries);
