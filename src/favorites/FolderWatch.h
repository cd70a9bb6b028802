#pragma once

// Notes changes in a folder tree: names, attributes and write times of the
// folders given (a QFileSystemWatcher is not recursive, so every sub-folder
// is given). The owner checks Changed() on its own clock and watches the new
// tree after it has rebuilt what depends on it.

#include <QStringList>

#include <memory>

class QFileSystemWatcher;

class CFolderWatch
{
public:
    CFolderWatch();
    ~CFolderWatch();

    // Watches exactly these folders from now on. A folder that does not
    // exist yet is noticed through its parent, when that exists.
    void Watch(const QStringList& folders);
    // Whether anything changed since the last call; clears the flag.
    bool TakeChanged();
    QStringList Watched() const;

private:
    std::unique_ptr<QFileSystemWatcher> m_pWatcher;
    bool m_bChanged = false;
};
