/*
 * Checks the platform file helpers: case-insensitive lookup below a base folder, whole-file atomic
 * writes, and folder path helpers. Each lookup row builds base/Skins/Blue/skin.ini with
 * outside.txt beside base. It then expects the path in its real letter case, or an empty string
 * when nothing under base matches.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "platform/FileUtil.h"
#include "platform/Folders.h"

class FileUtilTest : public QObject
{
    Q_OBJECT
private slots:
    // Backslashes count as separators. outside.txt exists on disk but lies above base, so
    // "../outside.txt" is not found, and an empty name finds nothing.
    void findFileNoCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found");
        QTest::newRow("exact") << QStringLiteral("Skins/Blue/skin.ini")
                               << QStringLiteral("Skins/Blue/skin.ini");
        QTest::newRow("other case")
            << QStringLiteral("skins/BLUE/Skin.INI") << QStringLiteral("Skins/Blue/skin.ini");
        QTest::newRow("stored with backslashes")
            << QStringLiteral("SKINS\\blue\\skin.ini") << QStringLiteral("Skins/Blue/skin.ini");
        QTest::newRow("missing") << QStringLiteral("skins/red/skin.ini") << QString();
        QTest::newRow("climbing out") << QStringLiteral("../outside.txt") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void findFileNoCase()
    {
        QFETCH(QString, name);
        QFETCH(QString, found);
        QTemporaryDir root;
        QVERIFY(QDir().mkpath(root.path() + QStringLiteral("/base/Skins/Blue")));
        QFile file(root.path() + QStringLiteral("/base/Skins/Blue/skin.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QFile outside(root.path() + QStringLiteral("/outside.txt"));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.close();
        const QString base = root.path() + QStringLiteral("/base");
        QCOMPARE(FindFileNoCase(base, name),
                 found.isEmpty() ? QString() : base + QLatin1Char('/') + found);
    }

    // The second write replaces the whole content. The failing write below a file must leave no
    // temporary file beside file.dat.
    void writeFileAtomically()
    {
        QTemporaryDir root;
        const QString path = root.path() + QStringLiteral("/sub/file.dat");
        QVERIFY(WriteFileAtomically(path, "first"));
        QVERIFY(WriteFileAtomically(path, "second"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("second"));
        // A target whose folder cannot exist fails and leaves nothing behind.
        QVERIFY(!WriteFileAtomically(path + QStringLiteral("/below-a-file"), "x"));
        QCOMPARE(QDir(root.path() + QStringLiteral("/sub")).entryList(QDir::Files),
                 QStringList{QStringLiteral("file.dat")});
    }

    // Repeated trailing slashes collapse to one. The data folder is XDG_DATA_HOME plus the
    // program's folder name and a slash, and stored backslash paths become slash paths.
    void folders()
    {
        QCOMPARE(WithTrailingSlash(QStringLiteral("/a/b")), QStringLiteral("/a/b/"));
        QCOMPARE(WithTrailingSlash(QStringLiteral("/a/b//")), QStringLiteral("/a/b/"));
        QCOMPARE(GetDataFolder(),
                 qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Corvane/"));
        QVERIFY(GetProgramFolder().endsWith(QLatin1Char('/')));
        QCOMPARE(FromStoredPath(QStringLiteral("a\\b\\c.txt")), QStringLiteral("a/b/c.txt"));
    }
};

CORVANE_TEST_CLASS(FileUtilTest)
#include "FileUtilTest.moc"
