#pragma once

// A menu of the files in a folder tree, without windows: each file becomes a
// command (firstCommand + n, its full path in Paths()[n]); each sub-folder a
// sub-menu built the same way. The Groups menu runs a group with it; the
// frame turns the entries into QMenus.

#include <QList>
#include <QString>
#include <QStringList>

struct CFolderMenuEntry
{
    bool isFolder = false;
    // The menu text: the name without its extension ("&" doubled, so it
    // shows as itself); a folder keeps its whole name.
    QString text;
    QString path;
    // The command of a file; 0 for a folder.
    int command = 0;
    QList<CFolderMenuEntry> children;
};

class CFolderCommandMenu
{
public:
    CFolderCommandMenu(int firstCommand, int maxItems)
        : m_nFirstCommand(firstCommand), m_nMaxItems(maxItems)
    {}

    // Lists `folder` anew: its entries in the user's menu order (sub-folders
    // recursively), files matching `pattern`. A folder already entered (by
    // its canonical path) is not entered again, so a link to a parent ends.
    void Rebuild(const QString& folder, const QString& pattern = QStringLiteral("*.*"));

    const QList<CFolderMenuEntry>& Entries() const { return m_entries; }
    const QStringList& Paths() const { return m_paths; }
    // The file of a command, or "" when the command holds none.
    QString PathOf(int command) const;
    // Whether the last rebuild left files out because the menu was full.
    bool LeftFilesOut() const { return m_bLeftOut; }
    // Every folder the last rebuild listed, the root first: what a watch needs.
    const QStringList& Folders() const { return m_folders; }

    // A file or folder name as menu text: "&" doubled.
    static QString MenuText(const QString& name);

private:
    QList<CFolderMenuEntry> List(const QString& folder, const QString& pattern,
                                 QStringList& visited);

    int m_nFirstCommand;
    int m_nMaxItems;
    QList<CFolderMenuEntry> m_entries;
    QStringList m_paths;
    QStringList m_folders;
    bool m_bLeftOut = false;
};
