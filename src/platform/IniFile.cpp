/*
 * Reads and edits INI-style profile files, keeping the text and line end of each untouched line as
 * read. A file is parsed into lines plus an index of section ranges. A process-wide cache keyed by
 * absolute path and guarded by one mutex holds the parsed copy, and rereads it when the file's
 * stat stamp changes. Reads go through Read and edits through Modify, which writes at once unless
 * a CProfileBatch on that path is open; then the last batch to close writes once. IniFile adds a
 * current section and escapes line breaks in values.
 */
#include "platform/IniFile.h"

#include "platform/FileUtil.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <sys/stat.h>

#include <climits>
#include <vector>

namespace {

// Other covers blank lines, comments and any line without a usable "[...]" header or "key=" form.
enum class LineKind : quint8 { Other, Section, Key };
// None appears only on a last line that has no line break after it.
enum class LineEnd : quint8 { None, Lf, CrLf };

// One line of a profile file as it was read: its text without the line end,
// its own line end, and what it means.
struct ProfileLine
{
    QString text;
    QString name;    // section or key name, trimmed (Section and Key lines)
    QString folded;  // the name case-folded, for matching
    LineEnd end = LineEnd::None;
    LineKind kind = LineKind::Other;
};

// A section: its header line and the lines up to (not including) `end`.
struct ProfileSection
{
    QString folded;
    // Index of the header in lines. For the last section, end is lines.size().
    int header = 0;
    int end = 0;
};

struct ProfileData
{
    std::vector<ProfileLine> lines;
    std::vector<ProfileSection> sections;
    // The encoding DecodeText reported, used again by Serialize when the file is rewritten.
    TextEncoding encoding = TextEncoding::Utf8;
    // The file exists but could not be read: writing would replace what we
    // could not see, so writes are refused.
    bool unreadable = false;
};

// Refused makes the call fail, None reports success without writing, and Done writes or marks the
// batch dirty.
enum class Change { Refused, None, Done };

bool IsBlankChar(QChar c)
{
    const char16_t u = c.unicode();
    // Only ASCII blanks count, so other Unicode spaces stay part of names and values.
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == u'\v' || u == u'\f';
}

QStringView TrimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlankChar(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlankChar(text[end - 1])) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

QString Fold(QStringView name)
{
    // Names are matched trimmed and case-folded, so a header "[ Main ]" and a lookup "main" meet.
    return TrimBlanks(name).toString().toCaseFolded();
}

void Classify(ProfileLine* line)
{
    line->kind = LineKind::Other;
    line->name.clear();
    line->folded.clear();
    const QStringView text = TrimBlanks(line->text);
    if (text.isEmpty()) {
        return;
    }
    const QChar first = text.front();
    if (first == u'[') {
        // A "[" with no "]" leaves the line Other. Text after the "]" is ignored, and "[]" is a
        // section with an empty name.
        const qsizetype close = text.indexOf(u']');
        if (close > 0) {
            line->kind = LineKind::Section;
            line->name = TrimBlanks(text.sliced(1, close - 1)).toString();
        }
    } else if (first != u';' && first != u'#') {
        const qsizetype equals = text.indexOf(u'=');
        // The key is the trimmed text before the first "=" and must be non-blank. After the outer
        // trim, "  =x" starts with "=", so it stays Other.
        if (equals > 0) {
            const QStringView key = TrimBlanks(text.first(equals));
            if (!key.isEmpty()) {
                line->kind = LineKind::Key;
                line->name = key.toString();
            }
        }
    }
    if (line->kind != LineKind::Other) {
        line->folded = line->name.toCaseFolded();
    }
}

bool IsBlankLine(const ProfileLine& line)
{
    return TrimBlanks(line.text).isEmpty();
}

// Each header ends the previous section's range and the last one runs to the end. Lines before the
// first header belong to no section and are never found as keys. Called after any edit that
// inserts or erases lines.
void Reindex(ProfileData* data)
{
    data->sections.clear();
    const int count = int(data->lines.size());
    for (int i = 0; i < count; ++i) {
        const ProfileLine& line = data->lines[size_t(i)];
        if (line.kind == LineKind::Section) {
            if (!data->sections.empty()) {
                data->sections.back().end = i;
            }
            data->sections.push_back({line.folded, i, count});
        }
    }
}

ProfileData Parse(const QByteArray& bytes)
{
    ProfileData data;
    const QString text = DecodeText(bytes, QString(), &data.encoding);
    data.lines.reserve(size_t(text.count(u'\n') + 1));
    qsizetype start = 0;
    // A trailing "\n" makes no empty last line. "a\r\nb" gives "a" (CrLf) and "b" (None), and an
    // empty file gives no lines.
    while (start < text.size()) {
        ProfileLine line;
        const qsizetype newline = text.indexOf(u'\n', start);
        if (newline < 0) {
            line.text = text.sliced(start);
            start = text.size();
        } else {
            qsizetype stop = newline;
            line.end = LineEnd::Lf;
            // Only a "\r" directly before "\n" counts as a line end; a lone "\r" stays in the
            // text.
            if (stop > start && text.at(stop - 1) == u'\r') {
                --stop;
                line.end = LineEnd::CrLf;
            }
            line.text = text.sliced(start, stop - start);
            start = newline + 1;
        }
        Classify(&line);
        data.lines.push_back(std::move(line));
    }
    Reindex(&data);
    return data;
}

QByteArray Serialize(const ProfileData& data)
{
    qsizetype length = 0;
    for (const ProfileLine& line : data.lines) {
        // Two extra per line covers the longest line end, "\r\n".
        length += line.text.size() + 2;
    }
    QString text;
    text.reserve(length);
    for (const ProfileLine& line : data.lines) {
        text.append(line.text);
        if (line.end == LineEnd::CrLf) {
            text.append(u"\r\n");
        } else if (line.end == LineEnd::Lf) {
            text.append(u'\n');
        }
    }
    return EncodeTextAs(text, data.encoding);
}

int FindSection(const ProfileData& data, const QString& folded)
{
    // The first match wins. Later sections with the same folded name are reached only by
    // RemoveSection.
    for (size_t i = 0; i < data.sections.size(); ++i) {
        if (data.sections[i].folded == folded) {
            return int(i);
        }
    }
    return -1;
}

// Returns the first key line with this folded name in the section, so a later duplicate is ignored
// by reads.
int FindKey(const ProfileData& data, const ProfileSection& section, const QString& folded)
{
    for (int i = section.header + 1; i < section.end; ++i) {
        const ProfileLine& line = data.lines[size_t(i)];
        if (line.kind == LineKind::Key && line.folded == folded) {
            return i;
        }
    }
    return -1;
}

// The line of `key` in the first section named `section`, or -1.
int FindKeyLine(const ProfileData& data, const QString& section, const QString& key)
{
    const int s = FindSection(data, Fold(section));
    return s < 0 ? -1 : FindKey(data, data.sections[size_t(s)], Fold(key));
}

// The value of a key line: the text after the first "=", trimmed, without one
// pair of surrounding matching quotes.
QStringView ValueOf(const ProfileLine& line)
{
    const qsizetype equals = line.text.indexOf(u'=');
    // No check for a missing "=" is made: only Key lines, which always hold one after the key,
    // reach here.
    QStringView value = TrimBlanks(QStringView(line.text).sliced(equals + 1));
    // ""a b"" gives a b, but "'a b"" keeps both quotes, and a lone quote is kept as it is.
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\'')) {
        value = value.sliced(1, value.size() - 2);
    }
    return value;
}

ProfileLine MakeLine(const QString& text)
{
    ProfileLine line;
    line.text = text;
    // New and rewritten lines always end in "\r\n".
    line.end = LineEnd::CrLf;
    Classify(&line);
    return line;
}

void InsertLine(ProfileData* data, int index, ProfileLine line)
{
    // Gives a last line that had no break a "\r\n" before a line is appended after it, so the two
    // lines are not joined.
    if (index > 0 && data->lines[size_t(index - 1)].end == LineEnd::None) {
        data->lines[size_t(index - 1)].end = LineEnd::CrLf;
    }
    data->lines.insert(data->lines.begin() + index, std::move(line));
}

bool HasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

bool IsWritableSection(const QString& section)
{
    // Refuses names that would not read back as the same section: a "]" would end the header
    // early, and a line break would split it.
    return !section.isEmpty() && !HasLineBreak(section) && !section.contains(u']');
}

bool IsWritableKey(const QString& key)
{
    // A key holding "=" or starting with "[", ";" or "#" would be read back as a different key, a
    // header or a comment.
    if (key.isEmpty() || HasLineBreak(key) || key.contains(u'=')) {
        return false;
    }
    const QChar first = key.front();
    return first != u'[' && first != u';' && first != u'#';
}

Change SetValue(ProfileData* data, const QString& sectionName, const QString& keyName,
                const QString& value)
{
    const QString section = TrimBlanks(sectionName).toString();
    const QString key = TrimBlanks(keyName).toString();
    // Names are trimmed first, as Classify reads them back. A value with a line break is refused
    // rather than written across lines.
    if (!IsWritableSection(section) || !IsWritableKey(key) || HasLineBreak(value)) {
        return Change::Refused;
    }
    const QString text = key + u'=' + value;
    const int s = FindSection(*data, section.toCaseFolded());
    if (s >= 0) {
        const ProfileSection range = data->sections[size_t(s)];
        const int k = FindKey(*data, range, key.toCaseFolded());
        if (k >= 0) {
            ProfileLine& line = data->lines[size_t(k)];
            // An identical line already ending in "\r\n" is left alone and nothing is written. The
            // same text ending in "\n" is rewritten to "\r\n".
            if (line.text == text && line.end == LineEnd::CrLf) {
                return Change::None;
            }
            // Replacing in place shifts no lines, so no Reindex is needed. The key takes the
            // spelling of this call.
            line = MakeLine(text);
            return Change::Done;
        }
        // The new key goes after the section's last non-blank line, so trailing blank lines stay
        // before the next header. In an empty section it follows the header.
        int after = range.header;
        for (int i = range.end - 1; i > range.header; --i) {
            if (!IsBlankLine(data->lines[size_t(i)])) {
                after = i;
                break;
            }
        }
        InsertLine(data, after + 1, MakeLine(text));
    } else {
        // A missing section is appended at the end of the file together with its key.
        const int end = int(data->lines.size());
        InsertLine(data, end, MakeLine(u'[' + section + u']'));
        InsertLine(data, end + 1, MakeLine(text));
    }
    Reindex(data);
    return Change::Done;
}

Change RemoveKey(ProfileData* data, const QString& section, const QString& key)
{
    const int s = FindSection(*data, Fold(section));
    if (s < 0) {
        return Change::None;
    }
    const ProfileSection range = data->sections[size_t(s)];
    const QString folded = Fold(key);
    bool removed = false;
    // Walks backwards so that erasing a line does not shift lines still to visit. Every copy of
    // the key in that first section is removed.
    for (int i = range.end - 1; i > range.header; --i) {
        const ProfileLine& line = data->lines[size_t(i)];
        if (line.kind == LineKind::Key && line.folded == folded) {
            data->lines.erase(data->lines.begin() + i);
            removed = true;
        }
    }
    if (!removed) {
        return Change::None;
    }
    Reindex(data);
    return Change::Done;
}

Change RemoveSection(ProfileData* data, const QString& section)
{
    const QString folded = Fold(section);
    bool removed = false;
    // From the back, so that the ranges of earlier sections stay valid.
    for (auto it = data->sections.rbegin(); it != data->sections.rend(); ++it) {
        // Unlike key removal, every section with this folded name is removed, header and all its
        // lines.
        if (it->folded == folded) {
            data->lines.erase(data->lines.begin() + it->header, data->lines.begin() + it->end);
            removed = true;
        }
    }
    if (!removed) {
        return Change::None;
    }
    Reindex(data);
    return Change::Done;
}

Change AddSection(ProfileData* data, const QString& sectionName)
{
    const QString section = TrimBlanks(sectionName).toString();
    if (!IsWritableSection(section)) {
        return Change::Refused;
    }
    // A section that already exists, in any case, counts as success without writing.
    if (FindSection(*data, section.toCaseFolded()) >= 0) {
        return Change::None;
    }
    InsertLine(data, int(data->lines.size()), MakeLine(u'[' + section + u']'));
    Reindex(data);
    return Change::Done;
}

// What identifies one version of a file on disk.
struct FileStamp
{
    bool exists = false;
    qint64 size = 0;
    qint64 modified = 0;  // nanoseconds
    qint64 changed = 0;   // nanoseconds
    quint64 inode = 0;
    quint64 device = 0;

    bool operator==(const FileStamp&) const = default;
};

// Size, both timestamps, inode and device are compared, so a same-size rewrite or a file replaced
// by rename is seen as changed. A file that cannot be statted gives the default stamp with exists
// false.
FileStamp StampOf(const QString& path)
{
    FileStamp stamp;
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return stamp;
    }
    stamp.exists = true;
    stamp.size = qint64(info.st_size);
    stamp.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changed = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    stamp.inode = quint64(info.st_ino);
    stamp.device = quint64(info.st_dev);
    return stamp;
}

struct CacheEntry
{
    bool loaded = false;
    FileStamp stamp;
    ProfileData data;
    // Number of open CProfileBatch objects on this path. While above zero, edits only set dirty.
    int batchDepth = 0;
    bool dirty = false;  // changed in a batch, not yet written
};

constexpr int kMaxCachedFiles = 64;

// Guards g_cache and every entry in it; each public call holds it for its whole access.
QMutex g_mutex;
QHash<QString, CacheEntry> g_cache;

QString AbsolutePath(const QString& path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

// The cache entry of an absolute path; g_mutex must be held. The reference is
// valid until the next call.
CacheEntry& EntryFor(const QString& path)
{
    // At the cap, a new path evicts every entry that has no open batch and no pending write.
    // Entries still in use stay, so the cache can grow past the cap.
    if (g_cache.size() >= kMaxCachedFiles && !g_cache.contains(path)) {
        for (auto it = g_cache.begin(); it != g_cache.end();) {
            if (it->batchDepth == 0 && !it->dirty) {
                it = g_cache.erase(it);
            } else {
                ++it;
            }
        }
    }
    // A new path gets a default entry with loaded false, so the next Load reads the file.
    return g_cache[path];
}

// The parsed file, read again when it changed on disk; g_mutex must be held.
const ProfileData& Load(CacheEntry& entry, const QString& path)
{
    // A dirty entry holds unwritten batch edits, so the disk copy is never read over it.
    if (entry.dirty) {
        return entry.data;
    }
    const FileStamp stamp = StampOf(path);
    if (entry.loaded && stamp == entry.stamp) {
        return entry.data;
    }
    // A file that does not exist parses as empty and stays writable. One that exists but cannot be
    // read is marked unreadable.
    entry.data = ProfileData();
    if (stamp.exists) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            if (file.error() == QFileDevice::NoError) {
                entry.data = Parse(bytes);
            } else {
                entry.data.unreadable = true;
            }
        } else {
            entry.data.unreadable = true;
        }
    }
    entry.stamp = stamp;
    entry.loaded = true;
    return entry.data;
}

// Writes the cached copy to disk. On failure the copy is dropped so that the
// next access reads what really is on disk.
bool Flush(CacheEntry& entry, const QString& path)
{
    // Cleared first, because after this call the batch's edits are either on disk or dropped.
    entry.dirty = false;
    if (!WriteFileAtomically(path, Serialize(entry.data))) {
        entry.loaded = false;
        entry.data = ProfileData();
        return false;
    }
    if (entry.data.encoding == TextEncoding::Legacy) {
        entry.data.encoding = TextEncoding::Utf8;
    }
    // The stamp is taken after writing, so this write of the program's own does not cause a
    // reread.
    entry.stamp = StampOf(path);
    entry.loaded = true;
    return true;
}

template <typename Mutation>
bool Modify(const QString& path, Mutation mutate)
{
    const QString absolute = AbsolutePath(path);
    if (absolute.isEmpty()) {
        return false;
    }
    QMutexLocker lock(&g_mutex);
    CacheEntry& entry = EntryFor(absolute);
    if (Load(entry, absolute).unreadable) {
        return false;
    }
    // The mutation works on the cached copy. A Refused change returns before altering it, and a
    // Done one is written now or at batch end.
    switch (mutate(&entry.data)) {
        case Change::Refused:
            return false;
        case Change::None:
            return true;
        case Change::Done:
            break;
    }
    // Inside a batch, the write waits and the call reports success before anything reaches the
    // disk.
    if (entry.batchDepth > 0) {
        entry.dirty = true;
        return true;
    }
    return Flush(entry, absolute);
}

template <typename Reader>
auto Read(const QString& path, Reader read)
{
    const QString absolute = AbsolutePath(path);
    QMutexLocker lock(&g_mutex);
    // An empty path reads as an empty profile, so readers return their defaults.
    if (absolute.isEmpty()) {
        return read(ProfileData());
    }
    return read(Load(EntryFor(absolute), absolute));
}

// Parses like C atoi: leading blanks, one sign, then digits up to the first non-digit. " -12ab"
// gives -12 and "x5" gives 0.
int AtoiLike(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && IsBlankChar(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Clamped at INT_MAX + 1, so "-2147483648" yields INT_MIN while a larger positive value
        // ends at INT_MAX.
        if (value > qint64(INT_MAX) + 1) {
            value = qint64(INT_MAX) + 1;
        }
    }
    if (negative) {
        return int(-value);
    }
    return int(qMin(value, qint64(INT_MAX)));
}

// The value of a key, at most `limit` characters; a null string when the key
// is missing.
QString Lookup(const QString& path, const QString& section, const QString& key, int limit,
               bool* found)
{
    return Read(path, [&](const ProfileData& data) {
        const int line = FindKeyLine(data, section, key);
        *found = line >= 0;
        // A negative limit is treated as 0, giving an empty value.
        return *found ? ValueOf(data.lines[size_t(line)]).left(qMax(limit, 0)).toString()
                      : QString();
    });
}

}  // namespace

QString CPrivateProfile::GetString(const QString& path, const QString& section, const QString& key,
                                   const QString& defaultValue, int limit)
{
    bool found = false;
    const QString value = Lookup(path, section, key, limit, &found);
    // The default is cut to the same limit, so found and missing keys obey the same length cap.
    return found ? value : defaultValue.left(qMax(limit, 0));
}

int CPrivateProfile::GetInt(const QString& path, const QString& section, const QString& key,
                            int defaultValue)
{
    return Read(path, [&](const ProfileData& data) {
        const int line = FindKeyLine(data, section, key);
        if (line < 0) {
            return defaultValue;
        }
        // Only the first kDefaultLimit characters of the value are parsed.
        const QStringView value = ValueOf(data.lines[size_t(line)]).left(kDefaultLimit);
        return ProfileIntFromText(value, defaultValue);
    });
}

int ProfileIntFromText(QStringView text, int defaultValue)
{
    // A blank value gives the default, but any other text is parsed, so "abc" gives 0 rather than
    // the default.
    return text.trimmed().isEmpty() ? defaultValue : AtoiLike(text);
}

bool CPrivateProfile::HasKey(const QString& path, const QString& section, const QString& key)
{
    return Read(path,
                [&](const ProfileData& data) { return FindKeyLine(data, section, key) >= 0; });
}

bool CPrivateProfile::WriteString(const QString& path, const QString& section, const QString& key,
                                  const QString& value)
{
    return Modify(path, [&](ProfileData* data) { return SetValue(data, section, key, value); });
}

bool CPrivateProfile::DeleteKey(const QString& path, const QString& section, const QString& key)
{
    return Modify(path, [&](ProfileData* data) { return RemoveKey(data, section, key); });
}

bool CPrivateProfile::DeleteSection(const QString& path, const QString& section)
{
    return Modify(path, [&](ProfileData* data) { return RemoveSection(data, section); });
}

bool CPrivateProfile::CreateSection(const QString& path, const QString& section)
{
    return Modify(path, [&](ProfileData* data) { return AddSection(data, section); });
}

QStringList CPrivateProfile::Sections(const QString& path)
{
    return Read(path, [](const ProfileData& data) {
        QStringList names;
        QSet<QString> seen;
        // Each section name is listed once, ignoring case, spelled as in its first header.
        for (const ProfileSection& section : data.sections) {
            if (!seen.contains(section.folded)) {
                seen.insert(section.folded);
                names.append(data.lines[size_t(section.header)].name);
            }
        }
        return names;
    });
}

QStringList CPrivateProfile::Keys(const QString& path, const QString& section)
{
    return Read(path, [&](const ProfileData& data) {
        QStringList names;
        const int s = FindSection(data, Fold(section));
        if (s < 0) {
            return names;
        }
        const ProfileSection& range = data.sections[size_t(s)];
        QSet<QString> seen;
        // Keys come only from the first section with that name, each listed once, spelled as in
        // its first line.
        for (int i = range.header + 1; i < range.end; ++i) {
            const ProfileLine& line = data.lines[size_t(i)];
            if (line.kind == LineKind::Key && !seen.contains(line.folded)) {
                seen.insert(line.folded);
                names.append(line.name);
            }
        }
        return names;
    });
}

void CPrivateProfile::Invalidate(const QString& path)
{
    const QString absolute = AbsolutePath(path);
    QMutexLocker lock(&g_mutex);
    const auto it = g_cache.find(absolute);
    // A dirty entry is kept, because dropping it would lose unwritten batch edits.
    if (it != g_cache.end() && !it->dirty) {
        it->loaded = false;
        it->data = ProfileData();
    }
}

CProfileBatch::CProfileBatch(const QString& path) : m_strPath(AbsolutePath(path))
{
    if (m_strPath.isEmpty()) {
        return;
    }
    QMutexLocker lock(&g_mutex);
    // Nested batches on the same path each add one, and the matching destructor writes when the
    // count returns to zero.
    ++EntryFor(m_strPath).batchDepth;
}

CProfileBatch::~CProfileBatch()
{
    if (m_strPath.isEmpty()) {
        return;
    }
    QMutexLocker lock(&g_mutex);
    CacheEntry& entry = EntryFor(m_strPath);
    // The result of this flush is not reported; Commit lets a caller see whether the write worked.
    if (--entry.batchDepth == 0 && entry.dirty) {
        Flush(entry, m_strPath);
    }
}

bool CProfileBatch::Commit()
{
    if (m_strPath.isEmpty()) {
        return false;
    }
    QMutexLocker lock(&g_mutex);
    CacheEntry& entry = EntryFor(m_strPath);
    // Writes pending edits now while the batch stays open, so later edits in it are held back
    // again.
    return entry.dirty ? Flush(entry, m_strPath) : true;
}

// A new object reads and writes the "General" section until SetSection is called.
IniFile::IniFile(const QString& path) : m_strPath(path), m_strSection(QStringLiteral("General")) {}

QString IniFile::Path() const
{
    return m_strPath;
}

void IniFile::SetSection(const QString& section)
{
    m_strSection = section;
}

QString IniFile::Section() const
{
    return m_strSection;
}

QString IniFile::GetString(const QString& key, const QString& defaultValue, int limit) const
{
    bool found = false;
    const QString value = Lookup(m_strPath, m_strSection, key, limit, &found);
    // Only a found value is unescaped. The default comes back as given and, unlike in
    // CPrivateProfile::GetString, is not cut to the limit.
    return found ? Unescape(value) : defaultValue;
}

int IniFile::GetInt(const QString& key, int defaultValue) const
{
    return CPrivateProfile::GetInt(m_strPath, m_strSection, key, defaultValue);
}

bool IniFile::PutString(const QString& key, const QString& value)
{
    // Escaping line breaks lets multi-line text pass the line-break refusal in SetValue.
    return CPrivateProfile::WriteString(m_strPath, m_strSection, key, Escape(value));
}

bool IniFile::PutInt(const QString& key, int value)
{
    return CPrivateProfile::WriteString(m_strPath, m_strSection, key, QString::number(value));
}

QString IniFile::Escape(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\r') {
            result.append(u"\\r");
        } else if (c == u'\n') {
            result.append(u"\\n");
        } else {
            result.append(c);
        }
    }
    return result;
}

// A backslash followed by r or n becomes a line break, and any other backslash is kept, so a
// stored "c\t" stays three characters.
QString IniFile::Unescape(const QString& stored)
{
    QString result;
    result.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        if (c == u'\\' && i + 1 < stored.size()) {
            const QChar next = stored.at(i + 1);
            if (next == u'r' || next == u'n') {
                result.append(next == u'r' ? u'\r' : u'\n');
                ++i;
                continue;
            }
        }
        result.append(c);
    }
    return result;
}
