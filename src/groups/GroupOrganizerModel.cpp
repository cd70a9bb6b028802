/*
 * Holds the group organizer's state: the selected tree item, the selected group's lines as edited
 * (m_lines) and as last read or written (m_saved), and the selected line. SaveSelected writes only
 * when those two lists differ. Select calls it before moving, and so do RenameSelected and the Add
 * operations, so edits survive moving around the tree without needless writes. Folder listing,
 * renaming and deleting go through the borrowed CGroupFolderAccess callbacks, while group files
 * are read and written directly. The member operations edit m_lines in memory and keep m_current
 * at -1 or at a valid index.
 */
#include "groups/GroupOrganizerModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "groups/GroupFiles.h"
#include "platform/Prompter.h"
#include "platform/SafeFileName.h"
#include "platform/TextCodec.h"

namespace {
// Every organizer message is an OK box through the current prompter, a warning unless the caller
// passes another icon.
void Tell(const QString& text, PromptIcon icon = PromptIcon::Warning)
{
    CPrompter::Current().Message(text, PromptButtons::Ok, icon);
}

// Folder paths in this model end in "/"; adding it only when missing keeps an already-slashed path
// from getting "//".
QString WithSlash(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// `stem` + `suffix` in `folder`, or the first free "stem (n)" + suffix.
QString FreeName(const QString& folder, const QString& stem, const QString& suffix)
{
    QString name = stem + suffix;
    // Numbering starts at 2 because the plain name counts as the first: with "New Group.sgp" and
    // "New Group (2).sgp" taken, the loop stops at "New Group (3).sgp". `folder` must end in "/",
    // since the name is appended to it directly.
    for (int n = 2; QFileInfo::exists(folder + name); ++n) {
        name = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
    }
    return name;
}

QString ParentOf(const QString& path)
{
    QString item = path;
    // A folder's trailing "/" is dropped first so that its parent is found rather than itself:
    // "G/a/b/" becomes "G/a/b", giving "G/a/". The result keeps its slash and so is again a folder
    // path; a path with no "/" gives "".
    if (item.endsWith(QLatin1Char('/'))) {
        item.chop(1);
    }
    return item.left(item.lastIndexOf(QLatin1Char('/')) + 1);
}
}  // namespace

// The root is cleaned and slash-ended so that it compares equal with the folder paths built from
// it, which DisplayName, RenameSelected and DeleteSelected test by plain string comparison.
CGroupOrganizerModel::CGroupOrganizerModel(const QString& root, CGroupFolderAccess access)
    : m_root(WithSlash(QDir::cleanPath(root))), m_access(std::move(access))
{}

QStringList CGroupOrganizerModel::Children(const QString& folder) const
{
    const QString base = WithSlash(folder);
    QStringList children;
    for (const QString& name : m_access.list(base)) {
        const QString path = base + name;
        // Each listed name is checked on disk: directories become slash-ended folder paths, and
        // other entries are kept only with a ".sgp" ending in any case, so other files in the
        // folder never show. The order is the one the list callback gives.
        if (QFileInfo(path).isDir()) {
            children.append(WithSlash(path));
        } else if (name.endsWith(QStringLiteral(".sgp"), Qt::CaseInsensitive)) {
            children.append(path);
        }
    }
    return children;
}

QString CGroupOrganizerModel::DisplayName(const QString& path) const
{
    if (path == m_root) {
        return QStringLiteral("Site Groups");
    }
    QString item = path;
    // Same trim as ParentOf, then the last component: "G/a/b/" shows "b", while "G/a/x.sgp" shows
    // "x.sgp" with its extension.
    if (item.endsWith(QLatin1Char('/'))) {
        item.chop(1);
    }
    return item.mid(item.lastIndexOf(QLatin1Char('/')) + 1);
}

bool CGroupOrganizerModel::SaveSelected()
{
    // A folder or an empty selection has no lines to write, and an unchanged group is not
    // rewritten. An unreadable group therefore stays untouched, because LoadLines set m_saved
    // equal to its emptied lines.
    if (!MembersEnabled() || !LinesChanged()) {
        return true;
    }
    QString text;
    for (const QString& line : m_lines) {
        text += line + QStringLiteral("\r\n");
    }
    if (!WriteTextFile8(m_selected, text)) {
        CGroupFiles::ReportCantOpen(m_selected);
        return false;
    }
    // m_saved moves only after a successful write, so after a failure LinesChanged stays true and
    // the next save tries again.
    m_saved = m_lines;
    return true;
}

bool CGroupOrganizerModel::Select(const QString& path)
{
    // Reselecting the current item neither saves nor reloads, so unsaved edits and the current
    // line are kept.
    if (path == m_selected) {
        return true;
    }
    // If the group being left cannot be written, the selection does not move and its edits stay in
    // memory.
    if (!SaveSelected()) {
        return false;
    }
    m_selected = path;
    LoadLines();
    return true;
}

void CGroupOrganizerModel::LoadLines()
{
    m_lines.clear();
    m_current = -1;
    // Only a group is read; selecting a folder leaves both lists empty and m_current at -1.
    if (MembersEnabled() && !CGroupFiles::ReadGroupLines(m_selected, &m_lines)) {
        // Unreadable: shown empty and never written back unless edited.
        m_lines.clear();
        CGroupFiles::ReportCantOpen(m_selected);
    }
    // The lines just read count as saved, so LinesChanged stays false until the first edit.
    m_saved = m_lines;
}

QString CGroupOrganizerModel::NewItemFolder() const
{
    // New items go inside a selected folder, or beside a selected group in that group's folder.
    return IsFolderPath(m_selected) ? m_selected : ParentOf(m_selected);
}

QString CGroupOrganizerModel::AddGroup()
{
    if (m_selected.isEmpty()) {
        Tell(QStringLiteral("Please select an item first!"));
        return QString();
    }
    const QString folder = NewItemFolder();
    const QString path =
        folder + FreeName(folder, QStringLiteral("New Group"), QStringLiteral(".sgp"));
    // The empty file is created first so that Select's LoadLines reads it back as a group with no
    // lines.
    if (!WriteTextFile8(path, QString())) {
        CGroupFiles::ReportCantOpen(path);
        return QString();
    }
    // If the group being left cannot be saved, Select fails and "" is returned, although the new
    // file already exists.
    return Select(path) ? path : QString();
}

QString CGroupOrganizerModel::AddFolder()
{
    if (m_selected.isEmpty()) {
        Tell(QStringLiteral("Please select an item first!"));
        return QString();
    }
    const QString folder = NewItemFolder();
    const QString name = FreeName(folder, QStringLiteral("New Folder"), QString());
    if (!QDir(folder).mkdir(name)) {
        Tell(QStringLiteral("Could not create the folder \"%1\".").arg(name));
        return QString();
    }
    // The new folder is selected by its slash-ended path so that IsFolderPath treats it as a
    // folder.
    const QString path = folder + name + QLatin1Char('/');
    return Select(path) ? path : QString();
}

QString CGroupOrganizerModel::RenameSelected(const QString& newName)
{
    if (m_selected.isEmpty()) {
        Tell(QStringLiteral("Please select an item first!"));
        return QString();
    }
    if (m_selected == m_root) {
        Tell(QStringLiteral("Renaming of root folders is not allowed!"));
        return QString();
    }
    QString name = newName.trimmed();
    // A group keeps its extension, or it would leave the tree and the menu.
    if (!IsFolderPath(m_selected) && !name.isEmpty() &&
        !name.endsWith(QStringLiteral(".sgp"), Qt::CaseInsensitive)) {
        // For example, "Work" typed for a group becomes "Work.sgp", while "work.SGP" stays as
        // typed; an empty name is left empty for the check below.
        name += QStringLiteral(".sgp");
    }
    // A group or folder stays directly in its folder and visible.
    if (!IsSinglePathComponent(name) || name.startsWith(QLatin1Char('.'))) {
        Tell(QStringLiteral("\"%1\" is not a valid name: a name cannot contain \"/\" or "
                            "begin with \".\".")
                 .arg(name));
        return QString();
    }
    // Pending edits are written under the old name, before the file moves.
    if (!SaveSelected()) {
        return QString();
    }
    // Whether the item is a folder is taken before renaming, because the returned path is
    // slash-ended below only for folders.
    const bool folder = IsFolderPath(m_selected);
    const QString renamed = m_access.rename(m_selected, name);
    if (renamed.isEmpty()) {
        return QString();
    }
    // m_lines and m_saved are kept, since they belong to the same group under its new path.
    m_selected = folder ? WithSlash(renamed) : renamed;
    return m_selected;
}

bool CGroupOrganizerModel::DeleteSelected()
{
    if (m_selected == m_root) {
        Tell(QStringLiteral("Deleting root folder is not allowed!"), PromptIcon::Information);
        return false;
    }
    if (m_selected.isEmpty()) {
        Tell(QStringLiteral("Please select an item first!"));
        return false;
    }
    // The callback asks the user and reports its own failures, so a refusal returns false with no
    // further message here.
    if (!m_access.remove(m_selected)) {
        return false;
    }
    // The group is gone: its lines are not written back.
    m_selected = ParentOf(m_selected);
    // The parent is always a folder path, so LoadLines leaves the lists empty and m_current at -1.
    LoadLines();
    return true;
}

void CGroupOrganizerModel::SetCurrentLine(int line)
{
    // Any out-of-range value means no line is selected.
    m_current = (line >= 0 && line < m_lines.size()) ? line : -1;
}

bool CGroupOrganizerModel::TakeSiteText(const QString& text, QString* line)
{
    if (!MembersEnabled()) {
        return false;
    }
    *line = text.trimmed();
    // Whitespace-only text trims to empty and is refused.
    if (line->isEmpty()) {
        Tell(QStringLiteral("Invalid site!"));
        return false;
    }
    return true;
}

bool CGroupOrganizerModel::AddLine(const QString& text)
{
    QString line;
    if (!TakeSiteText(text, &line)) {
        return false;
    }
    // An added line goes at the end and becomes current.
    m_lines.append(line);
    m_current = m_lines.size() - 1;
    return true;
}

bool CGroupOrganizerModel::ModifyLine(const QString& text)
{
    QString line;
    if (!TakeSiteText(text, &line)) {
        return false;
    }
    if (m_current < 0) {
        Tell(QStringLiteral("Please select an item!"));
        return false;
    }
    // Modify does not replace in place: the old line is removed and the new one appended. For
    // example, [a,b,c] with b current and text "x" gives [a,c,x] with index 2 current.
    m_lines.removeAt(m_current);
    m_lines.append(line);
    m_current = m_lines.size() - 1;
    return true;
}

bool CGroupOrganizerModel::DeleteLine()
{
    if (!MembersEnabled()) {
        return false;
    }
    if (m_current < 0) {
        Tell(QStringLiteral("Please select an item!"));
        return false;
    }
    m_lines.removeAt(m_current);
    // The line that followed the deleted one becomes current. Deleting the last line selects the
    // new last one, and deleting the only line gives -1: [a,b,c] minus index 2 leaves current 1.
    m_current = std::min(m_current, static_cast<int>(m_lines.size()) - 1);
    return true;
}

bool CGroupOrganizerModel::MoveUp()
{
    // The first line cannot move up, and -1 (no line selected) also stops here.
    if (!MembersEnabled() || m_current <= 0) {
        return false;
    }
    m_lines.swapItemsAt(m_current, m_current - 1);
    --m_current;
    return true;
}

bool CGroupOrganizerModel::MoveDown()
{
    // The last line cannot move down; the bound is checked against the current size of the list.
    if (!MembersEnabled() || m_current < 0 || m_current + 1 >= m_lines.size()) {
        return false;
    }
    m_lines.swapItemsAt(m_current, m_current + 1);
    ++m_current;
    return true;
}
