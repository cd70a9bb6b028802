#pragma once

// Private-profile (INI) files with the semantics of the Windows profile
// functions, and the IniFile helper object on top of them.
//
// CPrivateProfile is the one reader and writer of these files. Section and key
// names match case-insensitively and the first occurrence wins; lines before
// the first section are ignored; a value is trimmed and loses one pair of
// surrounding matching quotes; a read returns at most `limit` characters.
// A write changes only its own line (or adds one): unknown sections, comments,
// blank and odd lines stay byte for byte and in order. Lines that a write adds
// or rewrites end with CR LF. UTF-8 files (with or without byte-order mark) and
// UTF-16LE files keep their encoding; a file that could only be read through
// the legacy code page is written back whole as UTF-8; new files are UTF-8.
// Every write replaces the file atomically. The parsed files are cached and
// re-read when they change on disk; all functions may be called from any
// thread.

#include <QString>
#include <QStringList>
#include <QStringView>

// A stored integer read atoi-style, as the profile reader reads it: leading
// blanks, an optional sign, digits ("150px" -> 150, "abc" -> 0), clamped to
// the int range; empty or blank text gives the default.
int ProfileIntFromText(QStringView text, int defaultValue);

class CPrivateProfile
{
public:
    static constexpr int kDefaultLimit = 4095;

    static QString GetString(const QString& path, const QString& section, const QString& key,
                             const QString& defaultValue = QString(), int limit = kDefaultLimit);
    // atoi-style: leading blanks, an optional sign, digits ("150px" -> 150,
    // "abc" -> 0), clamped to the int range; a missing or empty value gives the
    // default.
    static int GetInt(const QString& path, const QString& section, const QString& key,
                      int defaultValue);
    static bool HasKey(const QString& path, const QString& section, const QString& key);

    // Writes "key=value". Refused (false, file untouched) when the key is empty,
    // contains "=", starts with "[", ";" or "#", or key or value contains CR or
    // LF, or the section name is empty or contains "]", CR or LF.
    static bool WriteString(const QString& path, const QString& section, const QString& key,
                            const QString& value);
    // Removes the key's line(s) from the first matching section. True when the
    // key is gone afterwards (also when it was never there).
    static bool DeleteKey(const QString& path, const QString& section, const QString& key);
    // Removes every section of that name with all of its lines. True when the
    // section is gone afterwards (also when it was never there).
    static bool DeleteSection(const QString& path, const QString& section);
    // Adds an empty section header at the end of the file when it is missing.
    static bool CreateSection(const QString& path, const QString& section);

    // Section names in file order, each name once (first spelling wins).
    static QStringList Sections(const QString& path);
    // Key names of the first matching section in file order, each name once.
    static QStringList Keys(const QString& path, const QString& section);

    // Drops the cached copy of `path` (the next access reads the disk).
    static void Invalidate(const QString& path);
};

// While a CProfileBatch for a path lives, writes to that path change only the
// cached copy; the file is written once when the last batch for it ends, or
// when Commit() is called (which returns whether that write succeeded). After a
// failed write the cached copy is dropped, so reads show what is on disk.
class CProfileBatch
{
public:
    explicit CProfileBatch(const QString& path);
    ~CProfileBatch();
    CProfileBatch(const CProfileBatch&) = delete;
    CProfileBatch& operator=(const CProfileBatch&) = delete;

    bool Commit();

private:
    QString m_strPath;
};

// One INI file with a current section (default "General"). Strings are stored
// with CR written as the two characters "\r" and LF as "\n", and un-escaped on
// read. The backslash itself is not escaped, so a stored "C:\new" reads back as
// "C:", LF, "ew"; existing files rely on exactly this format.
class IniFile
{
public:
    explicit IniFile(const QString& path);

    QString Path() const;
    void SetSection(const QString& section);
    QString Section() const;

    QString GetString(const QString& key, const QString& defaultValue = QString(),
                      int limit = CPrivateProfile::kDefaultLimit) const;
    int GetInt(const QString& key, int defaultValue) const;
    bool PutString(const QString& key, const QString& value);
    bool PutInt(const QString& key, int value);

    static QString Escape(const QString& value);
    static QString Unescape(const QString& stored);

private:
    QString m_strPath;
    QString m_strSection;
};
