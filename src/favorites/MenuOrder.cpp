/*
 * Keeps the per-folder order files that set the order of a folder's items, and lists folders in
 * that order. A folder may hold "MenuOrderW.ini" and an older "menuorder.ini", each in any letter
 * case. OrderFilesOf finds them, ReadOrder first copies a lone legacy file to the current name,
 * and MenuOrderLines splits the text into names. ListFolder sorts sub-folders, then files, by
 * lowered name, and ApplyMenuOrder puts the named items first in file order, the rest after. A
 * write replaces the order file found; a reset deletes every order file.
 */
#include "favorites/MenuOrder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "platform/TextCodec.h"

namespace {

const QLatin1String kOrderName("MenuOrderW.ini");
const QLatin1String kLegacyOrderName("menuorder.ini");

bool MatchesPattern(const QString& name, const QString& pattern)
{
    // An empty pattern, "*.*" and "*" match every name.
    if (pattern.isEmpty() || pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) {
        return true;
    }
    // "*.ext" with no other wildcard becomes a suffix test that ignores case, so no expression is
    // built. Example: "*.url" matches "A.URL".
    if (pattern.startsWith(QLatin1String("*.")) && !pattern.mid(1).contains(QLatin1Char('*')) &&
        !pattern.contains(QLatin1Char('?'))) {
        return name.endsWith(pattern.mid(1), Qt::CaseInsensitive);
    }
    // Any other pattern becomes a wildcard expression matched against the whole name, ignoring
    // case.
    const QRegularExpression wildcard(QRegularExpression::wildcardToRegularExpression(pattern),
                                      QRegularExpression::CaseInsensitiveOption);
    return wildcard.match(name).hasMatch();
}

// The order-file names found in one listing of a folder.
struct COrderFiles
{
    QStringList current;  // "MenuOrderW.ini" in any letter case, the exact spelling first
    QStringList legacy;   // "menuorder.ini" in any letter case, the exact spelling first
};

void SortExactFirst(QStringList& names, const QString& exact)
{
    // The exact spelling sorts first and the rest in plain order, so first() picks the exact name
    // whenever it exists.
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        if ((a == exact) != (b == exact)) {
            return a == exact;
        }
        return a < b;
    });
}

// Adds `name` to the order files it is one of.
void NoteOrderFile(COrderFiles& files, const QString& name)
{
    if (name.compare(kOrderName, Qt::CaseInsensitive) == 0) {
        files.current << name;
    } else if (name.compare(kLegacyOrderName, Qt::CaseInsensitive) == 0) {
        files.legacy << name;
    }
}

COrderFiles OrderFilesOf(const QString& base)
{
    COrderFiles files;
    QDirIterator it(base, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        NoteOrderFile(files, it.fileName());
    }
    SortExactFirst(files.current, kOrderName);
    SortExactFirst(files.legacy, kLegacyOrderName);
    return files;
}

// The legacy copy for a folder whose order files are `files`; on success
// `files` names the new copy.
bool CopyLegacy(const QString& base, COrderFiles& files)
{
    // The copy is made only when no current file exists and a legacy one does.
    if (!files.current.isEmpty() || files.legacy.isEmpty()) {
        return false;
    }
    QFile source(base + files.legacy.first());
    if (!source.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = source.readAll();
    // Written under a temporary name, then linked to its place: link(2) never
    // replaces an existing file, so an order file made meanwhile is kept.
    QTemporaryFile temporary(base + QStringLiteral(".menuorder-XXXXXX"));
    // Both the byte count and the flush are checked, so a short write never gets linked into
    // place.
    if (!temporary.open() || temporary.write(bytes) != bytes.size() || !temporary.flush()) {
        return false;
    }
    ::fsync(temporary.handle());
    // When the order file appeared meanwhile, link fails and false is returned. The temporary name
    // is removed when the QTemporaryFile leaves scope.
    if (::link(QFile::encodeName(temporary.fileName()).constData(),
               QFile::encodeName(base + kOrderName).constData()) != 0) {
        return false;
    }
    // Recording the new name lets ReadOrder read the copy without listing the folder again.
    files.current << kOrderName;
    return true;
}

QStringList ReadOrder(const QString& base, COrderFiles& files)
{
    // The result is not checked. When the copy fails and no current file exists, the order is
    // empty, because only the current file is ever read.
    CopyLegacy(base, files);
    QString text;
    if (files.current.isEmpty() || !ReadDecodedFile(base + files.current.first(), &text)) {
        return {};
    }
    return MenuOrderLines(text);
}

char16_t LowerUnit(char16_t unit)
{
    // ASCII letters are lowered directly. Every other unit goes through QChar on its own, so
    // surrogate pairs are never combined.
    if (unit < 0x80) {
        return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
    }
    return QChar(unit).toLower().unicode();
}

// Compares UTF-16 units; a prefix comes first.
int CompareUnits(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // When one name is a prefix of the other, the shorter one comes first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Sorts names in default order, each name's lowered form made once.
void SortByName(QStringList& names)
{
    struct Keyed
    {
        QString key;
        QString name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<size_t>(names.size()));
    for (const QString& name : std::as_const(names)) {
        // Each unit is lowered alone, so the key is exactly as long as the name.
        QString key(name.size(), Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(key.data());
        for (qsizetype i = 0; i < name.size(); ++i) {
            out[i] = LowerUnit(name.at(i).unicode());
        }
        keyed.push_back({std::move(key), name});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        const int byKey = CompareUnits(a.key, b.key);
        // Names with equal lowered keys are ordered by their raw units. Example: "A" (0x41) sorts
        // before "a" (0x61), so the order stays fixed.
        return byKey != 0 ? byKey < 0 : CompareUnits(a.name, b.name) < 0;
    });
    for (qsizetype i = 0; i < names.size(); ++i) {
        names[i] = std::move(keyed[static_cast<size_t>(i)].name);
    }
}

}  // namespace

bool IsMenuOrderFileName(const QString& name)
{
    return name.compare(kOrderName, Qt::CaseInsensitive) == 0 ||
           name.compare(kLegacyOrderName, Qt::CaseInsensitive) == 0;
}

int CompareItemNames(const QString& a, const QString& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = LowerUnit(a.at(i).unicode());
        const char16_t y = LowerUnit(b.at(i).unicode());
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // This gives the same order as the listing sort: lowered units first, then length, then raw
    // units. Example: "abc" against "ABD" gives -1, because c < d.
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return CompareUnits(a, b);
}

QString FindMenuOrderFile(const QString& folder)
{
    const QString base = WithTrailingSlash(folder);
    // Checking the exact spelling first avoids listing the folder in the common case.
    if (QFileInfo::exists(base + kOrderName)) {
        return base + kOrderName;
    }
    const COrderFiles files = OrderFilesOf(base);
    return files.current.isEmpty() ? QString() : base + files.current.first();
}

bool CopyLegacyMenuOrder(const QString& folder)
{
    const QString base = WithTrailingSlash(folder);
    COrderFiles files = OrderFilesOf(base);
    return CopyLegacy(base, files);
}

QStringList MenuOrderLines(const QString& text)
{
    QStringList names;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) {
            end = text.size();
        }
        QStringView line = QStringView(text).mid(start, end - start);
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        start = end + 1;
        // An overlong line is dropped whole rather than cut. The length is checked before
        // trimming, so its blanks count.
        if (line.size() > kMenuOrderMaxLine) {
            continue;
        }
        line = line.trimmed();
        if (!line.isEmpty()) {
            names << line.toString();
        }
    }
    return names;
}

QStringList ReadMenuOrder(const QString& folder)
{
    const QString base = WithTrailingSlash(folder);
    COrderFiles files = OrderFilesOf(base);
    return ReadOrder(base, files);
}

QStringList ApplyMenuOrder(const QStringList& items, const QStringList& order)
{
    if (order.isEmpty()) {
        return items;
    }
    QHash<QString, qsizetype> index;
    index.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        index.insert(items.at(i), i);
    }
    std::vector<bool> taken(static_cast<size_t>(items.size()), false);
    QStringList result;
    result.reserve(items.size());
    for (const QString& name : order) {
        const auto it = index.constFind(name);
        // Names with no matching item, and names listed a second time, are skipped. Lines left
        // over from removed files therefore change nothing.
        if (it == index.constEnd() || taken[static_cast<size_t>(*it)]) {
            continue;
        }
        taken[static_cast<size_t>(*it)] = true;
        result << items.at(*it);
    }
    // Items not named in the order follow in their incoming order. Example: items a,b,c with order
    // c,x,a give c,a,b.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!taken[static_cast<size_t>(i)]) {
            result << items.at(i);
        }
    }
    return result;
}

bool WriteMenuOrder(const QString& folder, const QStringList& names)
{
    const QString base = WithTrailingSlash(folder);
    QString text;
    for (const QString& name : names) {
        // A name holding a line break is left out, because each line of the file stands for one
        // name.
        if (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n'))) {
            continue;
        }
        text += name + QLatin1String("\r\n");
    }
    // The write goes to the order file in whatever spelling exists. When none exists, the exact
    // name is created.
    QString path = FindMenuOrderFile(base);
    if (path.isEmpty()) {
        path = base + kOrderName;
    }
    if (!WriteTextFileWide(path, text)) {
        CPrompter::Current().Message(QStringLiteral("Can't open menu order file!"),
                                     PromptButtons::Ok, PromptIcon::Warning);
        return false;
    }
    return true;
}

bool ResetMenuOrder(const QString& folder)
{
    const QString base = WithTrailingSlash(folder);
    const COrderFiles files = OrderFilesOf(base);
    bool ok = true;
    for (const QString& name : files.current + files.legacy) {
        // The removal runs before the && test, so every file is tried and one failure still
        // returns false.
        ok = QFile::remove(base + name) && ok;
    }
    return ok;
}

bool RenameInMenuOrder(const QString& folder, const QString& oldName, const QString& newName)
{
    QStringList names = ReadMenuOrder(folder);
    // A name that is not listed leaves the file unwritten.
    if (!names.contains(oldName)) {
        return true;
    }
    for (QString& name : names) {
        if (name == oldName) {
            name = newName;
        }
    }
    return WriteMenuOrder(folder, names);
}

QStringList ListFolder(const QString& folder, const QString& pattern, bool withSubfolders)
{
    const QString base = WithTrailingSlash(folder);
    QStringList folders;
    QStringList files;
    COrderFiles orderFiles;
    // The entry's own type comes from the directory listing; only links are
    // followed to learn what they point to.
    QDirIterator it(base, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        // Order files are never listed as items. They are noted here so ReadOrder needs no second
        // listing.
        if (IsMenuOrderFileName(name)) {
            NoteOrderFile(orderFiles, name);
            continue;
        }
        if (name.startsWith(QLatin1Char('.'))) {
            continue;
        }
        if (it.fileInfo().isDir()) {
            if (withSubfolders) {
                folders << name;
            }
        } else if (MatchesPattern(name, pattern)) {
            files << name;
        }
    }
    SortByName(folders);
    SortByName(files);
    SortExactFirst(orderFiles.current, kOrderName);
    SortExactFirst(orderFiles.legacy, kLegacyOrderName);
    // Sub-folders come before files until the order file says otherwise.
    return ApplyMenuOrder(folders + files, ReadOrder(base, orderFiles));
}
