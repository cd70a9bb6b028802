/*
 * Tests the temp-folder lookup and MakeFolderPrivate against a fresh temporary root for each test,
 * whose run/ folder is exported as XDG_RUNTIME_DIR and whose data/ path is set as the data-folder
 * override. The tests expect TempFolder to return run/corvane/ at mode 0700, and to fall back to
 * data/tmp/ when a link or file occupies that name. When neither place works, it should return an
 * empty string and call the failure handler once. The handler installed in init counts those calls
 * in m_failures, and cleanup undoes the environment, override and handler.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "CorvaneTest.h"
#include "platform/Folders.h"
#include "platform/TempFolder.h"

namespace {

// Uses lstat so a symlink reports its own mode rather than its target's; a missing path gives -1.
// Masking with 07777 keeps permission and special bits, so a directory's 040700 becomes 0700.
int ModeOf(const QString& path)
{
    struct stat info;
    if (lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return -1;
    }
    return info.st_mode & 07777;
}

}  // namespace

class TempFolderTest : public QObject
{
    Q_OBJECT
private slots:
    // The old XDG_RUNTIME_DIR is saved before it is overwritten so cleanup can put it back. The
    // runtime folder must exist before it is exported.
    void init()
    {
        m_root.reset(new QTemporaryDir);
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        QVERIFY(QDir().mkpath(Runtime()));
        qputenv("XDG_RUNTIME_DIR", Runtime().toUtf8());
        SetDataFolderOverride(m_root->path() + QStringLiteral("/data"));
        m_failures = 0;
        SetTempFolderFailureHandler([this] { ++m_failures; });
    }
    void cleanup()
    {
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
        SetDataFolderOverride(QString());
        SetTempFolderFailureHandler(nullptr);
    }

    void createdPrivate()
    {
        const QString folder = TempFolder();
        // The result carries a trailing slash.
        QCOMPARE(folder, Runtime() + QStringLiteral("/corvane/"));
        QCOMPARE(ModeOf(folder), 0700);
        QCOMPARE(m_failures, 0);
    }

    void widenedFolderComesBackPrivate()
    {
        // The folder already exists, opened to 0777, so only narrowing the mode can make the check
        // at the end pass.
        const QString folder = Runtime() + QStringLiteral("/corvane");
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(chmod(QFile::encodeName(folder).constData(), 0777), 0);
        QCOMPARE(TempFolder(), folder + QLatin1Char('/'));
        QCOMPARE(ModeOf(folder), 0700);
    }

    void plantedLinkIsNeitherUsedNorFollowed()
    {
        const QString target = m_root->path() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(target));
        QCOMPARE(chmod(QFile::encodeName(target).constData(), 0755), 0);
        // Runtime's corvane entry is a symlink to a 0755 folder, so the temp folder must come from
        // the data fallback instead.
        QVERIFY(QFile::link(target, Runtime() + QStringLiteral("/corvane")));
        const QString folder = TempFolder();
        QCOMPARE(folder, m_root->path() + QStringLiteral("/data/tmp/"));
        QCOMPARE(ModeOf(folder), 0700);
        QCOMPARE(ModeOf(target), 0755);  // the link's target was not touched
    }

    void plantedFileFallsBackToDataFolder()
    {
        QFile planted(Runtime() + QStringLiteral("/corvane"));
        QVERIFY(planted.open(QIODevice::WriteOnly));
        planted.close();
        // With the variable unset, and again with it restored while the file still blocks the
        // name, both calls must land on data/tmp/.
        unsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(TempFolder(), m_root->path() + QStringLiteral("/data/tmp/"));
        qputenv("XDG_RUNTIME_DIR", Runtime().toUtf8());
        QCOMPARE(TempFolder(), m_root->path() + QStringLiteral("/data/tmp/"));
    }

    void noFolderAtAllReportsFailure()
    {
        // The link blocks the runtime choice, and the file below blocks the fallback.
        QVERIFY(QFile::link(QStringLiteral("/"), Runtime() + QStringLiteral("/corvane")));
        // The data folder's place is taken by a file: no tmp/ can be made there.
        QFile blocker(m_root->path() + QStringLiteral("/data"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QCOMPARE(TempFolder(), QString());
        // Exactly one failure report is expected for the one failed lookup.
        QCOMPARE(m_failures, 1);
    }

    // Folders of the user's data: made private, parents and all, closed
    // again when opened up; a link is followed to the user's own folder.
    void userDataFoldersBecomePrivate()
    {
        const QString fresh = m_root->path() + QStringLiteral("/a/b/Corvane");
        // The missing parents a and b are created too.
        QVERIFY(MakeFolderPrivate(fresh));
        QCOMPARE(ModeOf(fresh), 0700);

        const QString open = m_root->path() + QStringLiteral("/open");
        QVERIFY(QDir().mkpath(open));
        QCOMPARE(chmod(QFile::encodeName(open).constData(), 0777), 0);
        QVERIFY(MakeFolderPrivate(open + QLatin1Char('/')));
        QCOMPARE(ModeOf(open), 0700);

        const QString target = m_root->path() + QStringLiteral("/kept-elsewhere");
        QVERIFY(QDir().mkpath(target));
        QCOMPARE(chmod(QFile::encodeName(target).constData(), 0755), 0);
        const QString link = m_root->path() + QStringLiteral("/linked");
        QVERIFY(QFile::link(target, link));
        // Unlike TempFolder, MakeFolderPrivate follows the link, so the 0755 target itself ends up
        // 0700.
        QVERIFY(MakeFolderPrivate(link));
        QCOMPARE(ModeOf(target), 0700);

        // A file in the folder's place stays as it is.
        const QString file = m_root->path() + QStringLiteral("/file");
        QFile planted(file);
        QVERIFY(planted.open(QIODevice::WriteOnly));
        planted.close();
        QCOMPARE(chmod(QFile::encodeName(file).constData(), 0644), 0);
        // A regular file makes the call report false.
        QVERIFY(!MakeFolderPrivate(file));
        QCOMPARE(ModeOf(file), 0644);
    }

private:
    // Only valid after init, since it reads m_root.
    QString Runtime() const { return m_root->path() + QStringLiteral("/run"); }
    // Reset in init, which destroys the previous test's QTemporaryDir and, with its default
    // auto-remove, that tree.
    std::unique_ptr<QTemporaryDir> m_root;
    QByteArray m_oldRuntime;
    int m_failures = 0;
};

CORVANE_TEST_CLASS(TempFolderTest)
#include "TempFolderTest.moc"
