#include "platform/FileUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

bool WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!info.dir().exists() && !QDir().mkpath(info.absolutePath())) {
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return CommitSaveFile(file);
}

bool CommitSaveFile(QSaveFile& file)
{
    if (!file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString FindFileNoCase(const QString& folder, const QString& name)
{
    if (name.isEmpty()) {
        return QString();
    }
    QString current = QDir::cleanPath(folder);
    const QStringList parts = FromStoredPath(name).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part == QLatin1String("..")) {
            return QString();
        }
        if (part == QLatin1String(".")) {
            continue;
        }
        const QString exact = current + QLatin1Char('/') + part;
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::Hidden |
                                                            QDir::System | QDir::NoDotAndDotDot);
        QString found;
        for (const QString& entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                found = entry;
                break;
            }
        }
        if (found.isEmpty()) {
            return QString();
        }
        current += QLatin1Char('/') + found;
    }
    return parts.isEmpty() ? QString() : current;
}

QString FromStoredPath(const QString& text)
{
    QString result = text;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}
