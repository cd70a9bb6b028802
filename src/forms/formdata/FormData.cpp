/*
 * Reads and writes the .fmd text format and keeps CFormDataList, an entry list with a name index
 * where the first entry holding a name wins. Parsing splits lines, joins <TextArea> blocks into
 * one "names=value" string and hands each to ParseEntryLine; writing picks block form for values a
 * single line would alter. MergeFormValue asks through the prompter before changing a stored
 * value, and BuildActiveFormData appends several files into one list in order, so earlier files
 * win for shared names.
 */
#include "forms/formdata/FormData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "language/Translate.h"
#include "platform/FileUtil.h"
#include "platform/Prompter.h"
#include "platform/TextCodec.h"

namespace {

const QString kTextAreaOpen = QStringLiteral("<TextArea>");
const QString kTextAreaClose = QStringLiteral("</TextArea>");

// One parsed line ("names=value"); false when it names no field.
bool ParseEntryLine(QStringView line, CFormEntry* entry)
{
    // The first "=" splits names from value, so a value may itself hold "=": "user,login=a=b"
    // gives names user and login and value "a=b".
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0) {
        return false;
    }
    const QStringView namePart = line.left(equals).trimmed();
    if (namePart.isEmpty()) {
        return false;
    }
    QStringList names;
    // Empty names between commas are skipped, so "a,,b=x" names a and b, while ",=x" names nothing
    // and is rejected.
    for (QStringView name : namePart.tokenize(QLatin1Char(','), Qt::SkipEmptyParts)) {
        names.append(name.toString());
    }
    if (names.isEmpty()) {
        return false;
    }
    entry->names = std::move(names);
    entry->value = line.mid(equals + 1).toString();
    return true;
}

// A value that a single line would not give back as it is.
bool NeedsBlockForm(const QString& value)
{
    // A value ending in "<TextArea>" would be read back as a block opener, and edge white space
    // would be lost to the reader's trimming of each line.
    if (value.contains(QLatin1Char('\n')) || value.endsWith(kTextAreaOpen)) {
        return true;
    }
    return !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
}

}  // namespace

void CFormDataList::Append(const CFormEntry& entry)
{
    const int index = Size();
    m_entries.append(entry);
    for (const QString& name : entry.names) {
        // The first entry holding a name keeps it.
        if (m_index.find(name) == m_index.end()) {
            m_index.insert(name, index);
        }
    }
}

void CFormDataList::Reserve(int entries)
{
    m_entries.reserve(Size() + entries);
    m_index.reserve(m_index.size() + entries);
}

void CFormDataList::AppendAll(const CFormDataList& other)
{
    for (const CFormEntry& entry : other.m_entries) {
        Append(entry);
    }
}

void CFormDataList::Clear()
{
    m_entries.clear();
    m_index.clear();
}

const CFormEntry* CFormDataList::Find(const QString& name) const
{
    const int index = IndexOf(name);
    return index < 0 ? nullptr : &m_entries.at(index);
}

int CFormDataList::IndexOf(const QString& name) const
{
    return m_index.value(name, -1);
}

void CFormDataList::Replace(int index, const CFormEntry& entry)
{
    // A full reindex is needed because the replaced entry may drop or gain names, so the first
    // holder of a name may then be a later entry.
    m_entries[index] = entry;
    Reindex();
}

void CFormDataList::Reindex()
{
    m_index.clear();
    for (int i = 0; i < Size(); ++i) {
        for (const QString& name : m_entries.at(i).names) {
            if (!m_index.contains(name)) {
                m_index.insert(name, i);
            }
        }
    }
}

int ReadFormDataFile(const QString& path, CFormDataList& list)
{
    QString text;
    if (!ReadDecodedFile(path, &text)) {
        return -1;
    }
    return ParseFormDataFileText(text, list);
}

int ParseFormDataFileText(const QString& text, CFormDataList& list)
{
    // Lines are whole, whatever their length; a CR before the LF is part of
    // the line end.
    QList<QStringView> lines;
    // Only a size guess, one line per 16 characters.
    lines.reserve(text.size() / 16);
    for (QStringView line : QStringView(text).tokenize(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        lines.append(line);
    }
    list.Reserve(static_cast<int>(lines.size()));
    int read = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Trimming means a single-line value loses its leading and trailing white space, which is
        // why the writer puts such values in block form.
        const QStringView line = lines.at(i).trimmed();
        if (line.isEmpty()) {
            continue;
        }
        CFormEntry entry;
        bool parsed = false;
        if (line.endsWith(kTextAreaOpen)) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            // The names part with its "=" starts the joined text and the block's lines follow raw,
            // untrimmed, with LF between them: "note=<TextArea>", "a", "b", "</TextArea>" give
            // "note=a\nb".
            QString joined = equals < 0 ? QString() : line.left(equals + 1).toString();
            bool closed = false;
            bool first = true;
            for (++i; i < lines.size(); ++i) {
                if (lines.at(i).trimmed() == kTextAreaClose) {
                    closed = true;
                    break;
                }
                if (!first) {
                    joined += QLatin1Char('\n');
                }
                joined += lines.at(i);
                first = false;
            }
            if (!closed) {
                // The file ended inside the block: the entry is dropped.
                break;
            }
            parsed = ParseEntryLine(joined, &entry);
        } else {
            parsed = ParseEntryLine(line, &entry);
        }
        if (parsed) {
            list.Append(entry);
            ++read;
        }
    }
    return read;
}

QString FormDataFileText(const CFormDataList& list)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    for (const CFormEntry& entry : list.Entries()) {
        const QString names = entry.names.join(QLatin1Char(','));
        if (NeedsBlockForm(entry.value)) {
            QString value = entry.value;
            // CR LF pairs become LF first so each line break is written as exactly one CR LF and
            // the block reads back as the same value.
            value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            text += names + QLatin1Char('=') + kTextAreaOpen + crlf +
                    value.split(QLatin1Char('\n')).join(crlf) + crlf + kTextAreaClose + crlf;
        } else {
            text += names + QLatin1Char('=') + entry.value + crlf;
        }
    }
    return text;
}

bool WriteFormDataFile(const QString& path, const CFormDataList& list)
{
    if (!WriteFileAtomically(path, FormDataFileText(list).toUtf8())) {
        return false;
    }
    // QSaveFile gives a new file the umask's mode and keeps an existing
    // file's: the values may be passwords, so the user alone reads them.
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool IsStorableFieldName(const QString& name)
{
    if (name.isEmpty()) {
        return false;
    }
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) {
        return c == QLatin1Char(',') || c == QLatin1Char('=') || c == QLatin1Char('\r') ||
               c == QLatin1Char('\n');
    });
}

QString MergeQuestionText(const QString& name, const QString& oldValue, const QString& newValue)
{
    return Translate(QStringLiteral("是否想要更新区域 <")) + name +
           Translate(QStringLiteral(">?\r\nOld Value:")) + oldValue +
           Translate(QStringLiteral("\r\nNew Value:")) + newValue;
}

bool MergeFormValue(CFormDataList& list, const QString& name, const QString& value, bool secret)
{
    const int index = list.IndexOf(name);
    if (index < 0) {
        list.Append({value, {name}});
        return true;
    }
    CFormEntry entry = list.Entries().at(index);
    // An equal value changes nothing and asks nothing.
    if (entry.value == value) {
        return false;
    }
    // A password is never shown, not even its length.
    const QString hidden = QStringLiteral("********");
    CPromptRequest request;
    request.text = MergeQuestionText(name, secret ? hidden : entry.value, secret ? hidden : value);
    request.buttons = PromptButtons::YesNo;
    request.icon = PromptIcon::Question;
    // The names and values are the page's: shown as plain text, and the
    // fixed parts are translated above.
    request.pageText = true;
    if (CPrompter::Current().Ask(request).button != PromptResult::Yes) {
        return false;
    }
    // The name leaves its shared entry, which keeps the old value for its other names, and gets an
    // entry of its own appended; if it was the only name, the entry is replaced in place. E.g. {x;
    // user,login} with login updated to y gives {x; user} and a new {y; login}.
    entry.names.removeAll(name);
    if (entry.names.isEmpty()) {
        list.Replace(index, {value, {name}});
    } else {
        list.Replace(index, entry);
        list.Append({value, {name}});
    }
    return true;
}

QStringList SplitActiveFormList(const QString& text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QString JoinActiveFormList(const QStringList& names)
{
    return names.join(QLatin1Char(','));
}

CFormDataList BuildActiveFormData(const QString& folder, const QStringList& names)
{
    CFormDataList data;
    for (const QString& name : names) {
        // Files append in list order, so for a name in two active files Find returns the first
        // file's value.
        const QString path = FindFileNoCase(folder, name + QStringLiteral(".fmd"));
        if (!path.isEmpty()) {
            ReadFormDataFile(path, data);
        }
    }
    return data;
}

QStringList FormDataNames(const QString& folder)
{
    QStringList names;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        // Requiring more than four characters skips a file named only ".fmd".
        if (name.size() > 4 && name.endsWith(QStringLiteral(".fmd"), Qt::CaseInsensitive)) {
            names.append(name.left(name.size() - 4));
        }
    }
    // Case-insensitive order, with an exact compare to break ties so "A" and "a" always come out
    // in the same order.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}
