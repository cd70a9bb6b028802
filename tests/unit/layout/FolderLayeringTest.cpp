// The source folders stand on each other: a file may include its own folder
// and folders on lower floors, never a folder on its own floor or above. A
// new folder under src/ joins the floor table below, on the floor above
// everything it includes.

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"

namespace {

// Floor of each top folder under src/. Folders on one floor do not include
// each other.
const QHash<QString, int>& Floors()
{
    static const QHash<QString, int> floors = {
        {QStringLiteral("platform"), 0},   // stand-ins for operating-system services
        {QStringLiteral("language"), 1},   // translation of the interface
        {QStringLiteral("commands"), 2},   // command ids and the command map
        {QStringLiteral("app"), 3},        // start-up, settings, shared program helpers
        {QStringLiteral("view"), 4},       // the page view and the engine seam
        {QStringLiteral("favorites"), 4},  // favorites and internet shortcuts
        {QStringLiteral("groups"), 4},     // site groups and session snapshots
        {QStringLiteral("proxy"), 4},      // the proxy list, its menu and organizer
        {QStringLiteral("skins"), 4},      // skin packages and the skinned frame's parts
        {QStringLiteral("address"), 5},    // address resolution, aliases, the address bar
        {QStringLiteral("frame"), 6},      // the main window, site windows, tab bar
        {QStringLiteral("forms"), 6},      // form data files, form filling, the HTML dialog
        {QStringLiteral("filter"), 7},     // the popup blocker and the content filters
    };
    return floors;
}

// Every include of a file under `srcRoot` that breaks the floors, as
// "file: #include "x"". Files directly in src/ (the program's main) stand
// on top and are not checked.
QStringList LayeringViolations(const QString& srcRoot)
{
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*"([^"/]+)/)"));
    QStringList violations;
    QDirIterator it(srcRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(srcRoot.size() + 1);
        const QString folder = relative.section(QLatin1Char('/'), 0, 0);
        if (!relative.contains(QLatin1Char('/'))) {
            continue;
        }
        if (!Floors().contains(folder)) {
            violations << QStringLiteral("%1: folder \"%2\" has no floor").arg(relative, folder);
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            violations << QStringLiteral("%1: unreadable").arg(relative);
            continue;
        }
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            const QRegularExpressionMatch match = include.match(line);
            if (!match.hasMatch()) {
                continue;
            }
            const QString target = match.captured(1);
            if (target == folder) {
                continue;
            }
            if (!Floors().contains(target)) {
                violations
                    << QStringLiteral("%1: %2 (no such floor)").arg(relative, line.trimmed());
            } else if (Floors().value(target) >= Floors().value(folder)) {
                violations << QStringLiteral("%1: %2").arg(relative, line.trimmed());
            }
        }
    }
    violations.sort();
    return violations;
}

bool WriteSource(const QString& root, const QString& relative, const QByteArray& text)
{
    return CorvaneTest::WriteTestFile(root + QLatin1Char('/') + relative, text);
}

}  // namespace

class FolderLayeringTest : public QObject
{
    Q_OBJECT

private slots:
    void sourceTreeKeepsItsFloors()
    {
        const QString src = QStringLiteral(CORVANE_SOURCE_DIR "/src");
        QVERIFY(QFile::exists(src + QStringLiteral("/main.cpp")));
        const QStringList violations = LayeringViolations(src);
        QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
    }

    // The check itself, on a small tree: each row is one file and whether
    // it breaks the floors.
    void checkFindsWhatBreaksTheFloors_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("down is fine")
            << "frame/A.cpp" << QByteArray("#include \"view/B.h\"\n#include \"app/C.h\"\n")
            << QString();
        QTest::newRow("own folder, sub-folder")
            << "frame/tabbar/A.cpp" << QByteArray("#include \"frame/B.h\"\n") << QString();
        QTest::newRow("system and local includes") << "view/A.cpp"
                                                   << QByteArray(
                                                          "#include <QWidget>\n"
                                                          "#include \"A.moc\"\n")
                                                   << QString();
        QTest::newRow("up") << "app/A.cpp" << QByteArray("  #include \"frame/CommandIds.h\"\n")
                            << "app/A.cpp: #include \"frame/CommandIds.h\"";
        QTest::newRow("same floor") << "view/A.h" << QByteArray("#include \"groups/G.h\"\n")
                                    << "view/A.h: #include \"groups/G.h\"";
        QTest::newRow("cycle to the bottom")
            << "platform/P.cpp" << QByteArray("#include \"language/Translate.h\"\n")
            << "platform/P.cpp: #include \"language/Translate.h\"";
        QTest::newRow("unknown target") << "app/A.cpp" << QByteArray("#include \"nowhere/X.h\"\n")
                                        << "app/A.cpp: #include \"nowhere/X.h\" (no such floor)";
        QTest::newRow("new folder without a floor")
            << "newfeature/N.cpp" << QByteArray("#include \"app/A.h\"\n")
            << "newfeature/N.cpp: folder \"newfeature\" has no floor";
    }
    void checkFindsWhatBreaksTheFloors()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(WriteSource(dir.path(), QStringLiteral("main.cpp"),
                            "#include \"frame/MainFrame.h\"\n"));
        QVERIFY(WriteSource(dir.path(), file, text));
        const QStringList expectedList = expected.isEmpty() ? QStringList() : QStringList{expected};
        QCOMPARE(LayeringViolations(dir.path()), expectedList);
    }
};

CORVANE_TEST_CLASS(FolderLayeringTest)
#include "FolderLayeringTest.moc"
