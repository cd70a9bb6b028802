// The one main of every test executable.
//
// Before the application object exists it gives the process a fresh temporary
// HOME (with XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and a private
// XDG_RUNTIME_DIR inside), so that no test touches the real user's files, and
// prepares the engine for running offscreen. Then it runs every registered
// test class. "-class Name" runs only the named class; other arguments go to
// QTest as usual.

#include "CorvaneTest.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QNetworkInterface>
#include <QTest>

#include "app/Settings.h"
#include "language/Translate.h"
#include "platform/Prompter.h"
#include "view/EngineInfo.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace CorvaneTest {

std::vector<TestClassEntry>& RegisteredClasses()
{
    static std::vector<TestClassEntry> classes;
    return classes;
}

static QString g_testHome;

QString TestHome()
{
    return g_testHome;
}

QByteArray ReadTestFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteTestFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray TestPng(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace CorvaneTest

namespace {

std::string MakeTestHome()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvane-test-XXXXXX";
    if (!mkdtemp(templ.data())) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    const std::string home = templ;
    const std::string data = home + "/.local/share";
    const std::string config = home + "/.config";
    const std::string cache = home + "/.cache";
    const std::string runtime = home + "/runtime";
    for (const std::string& dir : {home + "/.local", data, config, cache}) {
        mkdir(dir.c_str(), 0755);
    }
    mkdir(runtime.c_str(), 0700);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    return home;
}

void PrepareEngineEnvironment()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (geteuid() == 0) {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    }
    // Nothing the engine does on its own may leave the machine.
    setenv("QTWEBENGINE_CHROMIUM_FLAGS",
           "--disable-background-networking --disable-component-update --disable-gpu", 0);
}

// Web and end-to-end tests load host names such as www.news.com: outside a
// namespace that has only loopback, the engine's lookups would leave the
// machine. They refuse to run there.
bool NeedsLoopbackOnly(const char* program)
{
    const std::string name = QFileInfo(QString::fromLocal8Bit(program)).fileName().toStdString();
    return name.rfind("web_", 0) == 0 || name.rfind("e2e_", 0) == 0;
}

QStringList InterfacesBeyondLoopback()
{
    QStringList names;
    for (const QNetworkInterface& face : QNetworkInterface::allInterfaces()) {
        const auto flags = face.flags();
        if ((flags & QNetworkInterface::IsUp) && !(flags & QNetworkInterface::IsLoopBack)) {
            names.append(face.name());
        }
    }
    return names;
}

}  // namespace

int main(int argc, char** argv)
{
    if (NeedsLoopbackOnly(argv[0])) {
        const QStringList outside = InterfacesBeyondLoopback();
        if (!outside.isEmpty()) {
            std::fprintf(stderr,
                         "Refusing to run: network interfaces beyond loopback are up (%s).\n"
                         "Run web and end-to-end tests in a loopback-only namespace:\n"
                         "  unshare -n -- bash -c 'ip link set lo up && exec %s'\n",
                         qPrintable(outside.join(QStringLiteral(", "))), argv[0]);
            return 2;
        }
    }
    const std::string home = MakeTestHome();
    PrepareEngineEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    // Our own "-class Name" filter; the rest goes to QTest.
    QByteArray onlyClass;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "-class" && i + 1 < argc) {
            onlyClass = argv[++i];
            continue;
        }
        args.push_back(argv[i]);
    }
    int testArgc = static_cast<int>(args.size());

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvane"));
    CorvaneTest::g_testHome = QString::fromStdString(home);
    // Wired as the program wires them.
    SetPromptTranslator(Translate);
    SetBrowserVersionSource(EngineVersionText);

    int failures = 0;
    int ran = 0;
    for (const auto& entry : CorvaneTest::RegisteredClasses()) {
        if (!onlyClass.isEmpty() && onlyClass != entry.name) {
            continue;
        }
        std::unique_ptr<QObject> test = entry.create();
        failures += QTest::qExec(test.get(), testArgc, args.data());
        ++ran;
    }
    if (ran == 0) {
        std::fprintf(stderr, "No test class ran.\n");
        failures = 1;
    }

    if (!std::getenv("CORVANE_KEEP_TEST_HOME")) {
        QDir(QString::fromStdString(home)).removeRecursively();
    }
    return failures > 255 ? 255 : failures;
}
