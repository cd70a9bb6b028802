#pragma once

// A temporary folder tree for the favorites tests: entries are made from a
// list of names ("b/" is a folder, anything else a file).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>

#include "CorvaneTest.h"

namespace FavoritesTest {

// FF FE + UTF-16LE of `text`.
// A list of names written as UTF-8 literals.
inline QStringList Names(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names) {
        list << QString::fromUtf8(name);
    }
    return list;
}

inline QByteArray Wide(const QString& text)
{
    return QByteArray("\xff\xfe") +
           QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

class CFolderFixture
{
public:
    CFolderFixture() : m_root(QDir::tempPath() + QStringLiteral("/favorites-XXXXXX")) {}

    bool IsValid() const { return m_root.isValid(); }
    // The fixture's folder (or a sub-folder of it), ending in "/".
    QString Folder(const QString& sub = QString()) const
    {
        return m_root.path() + QLatin1Char('/') +
               (sub.isEmpty() ? QString() : sub + QLatin1Char('/'));
    }
    QString Path(const QString& relative) const
    {
        return m_root.path() + QLatin1Char('/') + relative;
    }

    bool Make(const QStringList& entries, const QString& sub = QString()) const
    {
        for (const QString& entry : entries) {
            const QString path = Folder(sub) + entry;
            const bool ok = entry.endsWith(QLatin1Char('/'))
                                ? QDir().mkpath(path)
                                : CorvaneTest::WriteTestFile(path, entry.toUtf8());
            if (!ok) {
                return false;
            }
        }
        return true;
    }
    bool Write(const QString& relative, const QByteArray& bytes) const
    {
        return CorvaneTest::WriteTestFile(Path(relative), bytes);
    }
    QByteArray Read(const QString& relative) const
    {
        return CorvaneTest::ReadTestFile(Path(relative));
    }
    // The names in a folder, sorted, hidden ones included.
    QStringList Entries(const QString& sub = QString()) const
    {
        return QDir(Folder(sub))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

private:
    QTemporaryDir m_root;
};

}  // namespace FavoritesTest
