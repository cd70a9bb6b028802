/*
 * Implements the dialog models. Each one keeps its own copy of the table's rows, sorted without
 * regard to case by a single key, and edits that copy through Add, Change and Remove; the copy is
 * written back only in Apply. Add and Change first validate with Check, then re-sort and store in
 * m_nSelected where the edited row ended up, which the dialogs reselect, while Remove resets it to
 * -1. AssignSiteName skips the model and appends straight into the table.
 */
#include "address/AliasModels.h"

#include <algorithm>

#include "platform/Prompter.h"

namespace {

bool HasLineBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

// The sort runs over an index permutation rather than the rows, so that the position of `row` can
// be traced. For keys b, a, c and row 0, the order becomes 1, 0, 2 and 1 is returned. Equal keys
// keep their order, and row -1 returns -1.
template <typename Row, typename Key>
int StableSort(QList<Row>& rows, int row, Key key)
{
    QList<int> order(rows.size());
    for (int i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return key(rows.at(a)).compare(key(rows.at(b)), Qt::CaseInsensitive) < 0;
    });
    QList<Row> sorted;
    int moved = -1;
    for (int i = 0; i < order.size(); ++i) {
        sorted.append(rows.at(order.at(i)));
        if (order.at(i) == row) {
            moved = i;
        }
    }
    rows = sorted;
    return moved;
}

// `selected` is taken by value so it can be sorted. Removing in descending order never shifts a
// row still to be removed: for rows 1 and 3, row 3 goes first, then row 1. After confirmation it
// returns true even if every index was out of range.
template <typename Row>
bool RemoveRows(QList<Row>& rows, QList<int> selected, CPrompter& prompter)
{
    if (prompter.Message(QLatin1String(kRemoveQuestion), PromptButtons::OkCancel,
                         PromptIcon::Question) != PromptResult::Ok) {
        return false;
    }
    std::sort(selected.begin(), selected.end(), std::greater<int>());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    for (int row : selected) {
        if (row >= 0 && row < rows.size()) {
            rows.removeAt(row);
        }
    }
    return true;
}

}  // namespace

// --- Aliases -----------------------------------------------------------------

CAliasDialogModel::CAliasDialogModel(const QList<CAliasURL>& aliases) : m_rows(aliases)
{
    // Sorting once on construction puts the rows in display order whatever order the table had.
    Sort(-1);
}

int CAliasDialogModel::Sort(int row)
{
    return StableSort(m_rows, row, [](const CAliasURL& alias) { return alias.Alias; });
}

QString CAliasDialogModel::Check(const QString& alias, const QString& fullText)
{
    // Space, tab or a line break would break the saved "alias blank full text" line, so they are
    // refused here.
    if (alias.isEmpty() || alias.contains(u' ') || alias.contains(u'\t') || HasLineBreak(alias)) {
        return QStringLiteral("Invalid alias!");
    }
    if (fullText.trimmed().isEmpty() || HasLineBreak(fullText)) {
        return QStringLiteral("Invalid full text!");
    }
    return QString();
}

QString CAliasDialogModel::Add(const QString& alias, const QString& fullText)
{
    const QString message = Check(alias, fullText);
    if (!message.isEmpty()) {
        return message;
    }
    // An alias is stored lowercase and compared without regard to case: "Foo" is stored as "foo"
    // and is refused when "FOO" exists.
    const QString lower = alias.toLower();
    for (const CAliasURL& row : m_rows) {
        if (row.Alias.compare(lower, Qt::CaseInsensitive) == 0) {
            return QStringLiteral("Alias already exists!");
        }
    }
    m_rows.append(CAliasURL{lower, fullText});
    // The appended row is last, so its index, size minus one, is traced through the sort.
    m_nSelected = Sort(static_cast<int>(m_rows.size()) - 1);
    return QString();
}

bool CAliasDialogModel::Remove(const QList<int>& rows, CPrompter& prompter)
{
    m_nSelected = -1;
    return RemoveRows(m_rows, rows, prompter);
}

QString CAliasDialogModel::Change(int row, const QString& alias, const QString& fullText)
{
    if (row < 0 || row >= m_rows.size()) {
        return QStringLiteral("Please select an entry for change!");
    }
    const QString message = Check(alias, fullText);
    if (!message.isEmpty()) {
        return message;
    }
    // The row is replaced in place, then re-sorted, and its new position is traced.
    m_rows[row] = CAliasURL{alias, fullText};
    m_nSelected = Sort(row);
    return QString();
}

QString CAliasDialogModel::Open(int row, QString* fullText) const
{
    if (row < 0 || row >= m_rows.size()) {
        return QStringLiteral("Please select an item to open!");
    }
    *fullText = m_rows.at(row).FullText;
    return QString();
}

int CAliasDialogModel::Apply(CAliasTable& table) const
{
    // The result is SaveAliases's: 0 when saved, -1 after its error message.
    table.SetAliases(m_rows);
    return table.SaveAliases();
}

// --- Site names --------------------------------------------------------------

CSiteNameDialogModel::CSiteNameDialogModel(const QList<CSiteName>& names) : m_rows(names)
{
    Sort(-1);
}

int CSiteNameDialogModel::Sort(int row)
{
    return StableSort(m_rows, row, [](const CSiteName& name) { return name.Url; });
}

int CSiteNameDialogModel::RowNamed(const QString& name) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).Name == name) {
            return i;
        }
    }
    return -1;
}

QString CSiteNameDialogModel::Check(const QString& name, const QString& url)
{
    // A ";" is refused in names, together with empty names and line breaks.
    if (name.trimmed().isEmpty() || name.contains(u';') || HasLineBreak(name)) {
        return QStringLiteral("Invalid name!");
    }
    if (url.trimmed().isEmpty() || HasLineBreak(url)) {
        return QStringLiteral("Invalid url!");
    }
    return QString();
}

QString CSiteNameDialogModel::Add(const QString& name, const QString& url)
{
    const QString message = Check(name, url);
    if (!message.isEmpty()) {
        return message;
    }
    // Stored URLs are lowercase, so an exact compare against the lowercased input treats case
    // variants of an address as the same. Names are compared exactly, with case.
    const QString lower = url.toLower();
    for (const CSiteName& row : m_rows) {
        if (row.Url == lower) {
            return QStringLiteral("URL already exists!");
        }
    }
    for (const CSiteName& row : m_rows) {
        if (row.Name == name) {
            return QStringLiteral("Name already exists!");
        }
    }
    m_rows.append(CSiteName{lower, name});
    m_nSelected = Sort(static_cast<int>(m_rows.size()) - 1);
    return QString();
}

bool CSiteNameDialogModel::Remove(const QList<int>& rows, CPrompter& prompter)
{
    m_nSelected = -1;
    return RemoveRows(m_rows, rows, prompter);
}

QString CSiteNameDialogModel::Change(int row, const QString& name, const QString& url)
{
    if (row < 0 || row >= m_rows.size()) {
        return QStringLiteral("Please select an entry for change!");
    }
    const QString message = Check(name, url);
    if (!message.isEmpty()) {
        return message;
    }
    // The URL is lowercased here too, so Add's exact URL compare still holds for changed rows.
    m_rows[row] = CSiteName{url.toLower(), name};
    m_nSelected = Sort(row);
    return QString();
}

QString CSiteNameDialogModel::Open(int row, QString* url) const
{
    if (row < 0 || row >= m_rows.size()) {
        return QStringLiteral("Please select an item to open!");
    }
    *url = m_rows.at(row).Url;
    return QString();
}

bool CSiteNameDialogModel::Apply(CSiteNameTable& table) const
{
    table.SetSiteNames(m_rows);
    return table.SaveSiteNames();
}

QString AssignSiteName(CSiteNameTable& table, const QString& name, const QString& url)
{
    const QString message = CSiteNameDialogModel::Check(name, url);
    if (!message.isEmpty()) {
        return message;
    }
    const QString lower = url.toLower();
    // Both clashes are checked per entry in one pass, so the entry that clashes first in table
    // order decides the message.
    for (const CSiteName& entry : table.SiteNames()) {
        if (entry.Name == name) {
            return QStringLiteral("Name already exists!");
        }
        if (entry.Url == lower) {
            return QStringLiteral("URL already exists!");
        }
    }
    // The entry is appended without sorting and without saving.
    table.Append(CSiteName{lower, name});
    return QString();
}
