/*
 * Builds a nested menu model of a folder tree, giving each file a command number counted from
 * m_nFirstCommand and mapping a chosen command back to its path. Rebuild clears all state and
 * starts List, which recurses into sub-folders with one shared list of canonical folder paths so
 * linked folders cannot loop. Files past m_nMaxItems are dropped and flagged in m_bLeftOut, while
 * folders are still listed.
 */
#include "favorites/FolderCommandMenu.h"

#include <QFileInfo>

#include "favorites/MenuOrder.h"

namespace {
QString CanonicalFolder(const QString& folder)
{
    // Falls back to the absolute path when canonicalFilePath is empty, e.g. for a folder that does
    // not exist.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(folder).absoluteFilePath() : canonical;
}
}  // namespace

QString CFolderCommandMenu::MenuText(const QString& name)
{
    QString text = name;
    // "&" is doubled so a name like "R&D" shows as written instead of marking an accelerator.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void CFolderCommandMenu::Rebuild(const QString& folder, const QString& pattern)
{
    m_entries.clear();
    m_paths.clear();
    m_folders.clear();
    m_bLeftOut = false;
    QStringList visited;
    m_entries = List(folder, pattern, visited);
}

QString CFolderCommandMenu::PathOf(int command) const
{
    // With m_nFirstCommand 1000, command 1002 gives the third file path; anything outside the
    // range gives "".
    const int index = command - m_nFirstCommand;
    return index >= 0 && index < m_paths.size() ? m_paths.at(index) : QString();
}

QList<CFolderMenuEntry> CFolderCommandMenu::List(const QString& folder, const QString& pattern,
                                                 QStringList& visited)
{
    QList<CFolderMenuEntry> entries;
    const QString canonical = CanonicalFolder(folder);
    if (visited.contains(canonical)) {
        return entries;
    }
    visited.append(canonical);
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    m_folders.append(base);
    for (const QString& name : ListFolder(base, pattern, true)) {
        const QString path = base + name;
        const QFileInfo info(path);
        CFolderMenuEntry entry;
        entry.path = path;
        if (info.isDir()) {
            // A folder entered before (a link back up the tree) is left out
            // rather than shown as an empty sub-menu.
            if (visited.contains(CanonicalFolder(path))) {
                continue;
            }
            entry.isFolder = true;
            entry.text = MenuText(name);
            entry.children = List(path, pattern, visited);
        } else {
            // Only files count toward the limit, and m_paths.size() is also the next index, so
            // command numbers run without gaps in listing order.
            if (m_paths.size() >= m_nMaxItems) {
                m_bLeftOut = true;
                continue;
            }
            entry.text = MenuText(info.completeBaseName());
            entry.command = m_nFirstCommand + static_cast<int>(m_paths.size());
            m_paths.append(path);
        }
        entries.append(entry);
    }
    return entries;
}
