/*
 * Keeps one QFileSystemWatcher over a set of folders that can be replaced. Its directoryChanged
 * signals become a flag that TakeChanged reads and clears, so a burst of changes counts once per
 * check.
 */
#include "favorites/FolderWatch.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

CFolderWatch::CFolderWatch() : m_pWatcher(std::make_unique<QFileSystemWatcher>())
{
    // The watcher is the connection's context, so the connection ends with the watcher this object
    // owns.
    QObject::connect(m_pWatcher.get(), &QFileSystemWatcher::directoryChanged, m_pWatcher.get(),
                     [this] { m_bChanged = true; });
}

CFolderWatch::~CFolderWatch() = default;

void CFolderWatch::Watch(const QStringList& folders)
{
    const QStringList old = m_pWatcher->directories();
    if (!old.isEmpty()) {
        m_pWatcher->removePaths(old);
    }
    QStringList paths;
    for (const QString& folder : folders) {
        QString path = QDir::cleanPath(folder);
        // A missing folder is replaced by its parent. The second isDir check drops it when the
        // parent is missing too, and contains() keeps duplicates out.
        if (!QFileInfo(path).isDir()) {
            path = QFileInfo(path).absolutePath();
        }
        if (QFileInfo(path).isDir() && !paths.contains(path)) {
            paths.append(path);
        }
    }
    if (!paths.isEmpty()) {
        m_pWatcher->addPaths(paths);
    }
}

bool CFolderWatch::TakeChanged()
{
    return std::exchange(m_bChanged, false);
}

QStringList CFolderWatch::Watched() const
{
    return m_pWatcher->directories();
}
