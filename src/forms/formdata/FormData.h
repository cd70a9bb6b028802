#pragma once

// Form data: the values of web forms saved under field names, in plain
// ".fmd" text files that users may also edit by hand, and the active form
// data that filling reads from.
//
// File format, one entry per line, CR LF line ends:
//   names=value                 the names joined by ","
//   names=<TextArea>            a value with line feeds (or one that would not
//   line 1                      survive a single line: edge white space, a
//   line 2                      trailing "<TextArea>"), its lines raw
//   </TextArea>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One value and the field names that share it (at least one name).
struct CFormEntry
{
    QString value;
    QStringList names;

    bool operator==(const CFormEntry& other) const = default;
};

// An ordered list of entries. A name finds the first entry that holds it
// (exact, case-sensitive).
class CFormDataList
{
public:
    const QList<CFormEntry>& Entries() const { return m_entries; }
    int Size() const { return static_cast<int>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.isEmpty(); }

    void Append(const CFormEntry& entry);
    // Room for `entries` more entries of about one name each.
    void Reserve(int entries);
    void AppendAll(const CFormDataList& other);
    void Clear();

    // The first entry holding `name`; null when none does.
    const CFormEntry* Find(const QString& name) const;
    int IndexOf(const QString& name) const;

    // Replaces entry `index` (its names may change).
    void Replace(int index, const CFormEntry& entry);

private:
    void Reindex();

    QList<CFormEntry> m_entries;
    // Each name to the index of the first entry holding it.
    QHash<QString, int> m_index;
};

// Appends the entries of a form data file to `list`. Returns the number of
// entries read, or -1 when the file cannot be opened (nothing is appended).
int ReadFormDataFile(const QString& path, CFormDataList& list);
// The same reader over the text of a file.
int ParseFormDataFileText(const QString& text, CFormDataList& list);

// The file text of `list`: UTF-8 text with CR LF line ends.
QString FormDataFileText(const CFormDataList& list);
// Writes `list` to `path` atomically, readable by the user alone (0600, also
// when the file existed with other permissions). False when it cannot be written.
bool WriteFormDataFile(const QString& path, const CFormDataList& list);

// Whether a field name can be stored: not empty and without ",", "=", CR or LF,
// which the format uses.
bool IsStorableFieldName(const QString& name);

// Puts one field's value into `list`. When the name's entry holds another
// value, asks the user (through CPrompter) whether to update it; `secret`
// shows both values as asterisks. Returns whether the list changed.
bool MergeFormValue(CFormDataList& list, const QString& name, const QString& value,
                    bool secret = false);
// The update question for a name and its old and new values.
QString MergeQuestionText(const QString& name, const QString& oldValue, const QString& newValue);

// The active form list stored in a setting: split at ",", runs of commas
// counting as one.
QStringList SplitActiveFormList(const QString& text);
QString JoinActiveFormList(const QStringList& names);

// The entries of "<name>.fmd" (found case-insensitively in `folder`) for each
// name in order, appended. Names whose file is missing add nothing.
CFormDataList BuildActiveFormData(const QString& folder, const QStringList& names);

// The form data names of `folder`: every file (not folder) whose name ends
// in ".fmd" in any case, without those four characters, sorted.
QStringList FormDataNames(const QString& folder);
