// The proxy switch's decisions: the values written for a proxy, the current
// proxy read back from them, the organizer's title, and the registry writes
// with their failures.

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "RecordingPrompter.h"
#include "platform/InternetSettings.h"
#include "platform/Registry.h"
#include "proxy/ProxyOrganizer.h"

namespace {

// Builds a CProxy from the fields MakeProxySettings reads. The name is fixed because none of these
// tests look at it.
CProxy MakeProxy(const QString& address, const QString& port, bool bypassLocal,
                 const QString& entries, bool all)
{
    CProxy proxy;
    proxy.name = QStringLiteral("P");
    proxy.address = address;
    proxy.port = port;
    proxy.bypassLocal = bypassLocal;
    proxy.bypassEntries = entries;
    proxy.applyToAll = all;
    return proxy;
}

// Fails the write of one value.
class CFailingSettings : public CInternetSettings
{
public:
    // Takes the one value name whose write must fail. Writes of any other name go through to the
    // real registry, so a test can read back which values landed.
    CFailingSettings(CRegistry* registry, QString failing)
        : CInternetSettings(registry), m_failing(std::move(failing))
    {}
    // Each value name passed to a write, in call order, including the one that failed.
    // singleWriteFails uses this to show that ApplyProxy keeps writing after a failure.
    QStringList written;

protected:
    bool WriteString(const QString& name, const QString& value) override
    {
        written << name;
        // The name is recorded before the check. For the failing name the && short-circuits, so
        // the base write never runs and that value stays absent from the registry.
        return name != m_failing && CInternetSettings::WriteString(name, value);
    }
    bool WriteDword(const QString& name, quint32 value) override
    {
        written << name;
        // Same rule for DWORD values such as ProxyEnable: the name is recorded, and the failing
        // name skips the base write.
        return name != m_failing && CInternetSettings::WriteDword(name, value);
    }

private:
    QString m_failing;
};

// The Internet settings key as a QString, for reading ProxyEnable straight from the registry in
// applyAndDisable.
const QString kKey = QString::fromLatin1(kInternetSettingsKey);

}  // namespace

// Lets CProxy travel through a QTest data column and come back through QFETCH.
Q_DECLARE_METATYPE(CProxy)

class ProxySettingsTest : public QObject
{
    Q_OBJECT

private slots:
    // Cases for MakeProxySettings. applyToAll gives a bare host:port, otherwise the server gets an
    // http= prefix. bypassLocal appends <local> after the entries with a ; joiner. An empty
    // address leaves the server empty and enable 0.
    void valuesForAProxy_data()
    {
        QTest::addColumn<CProxy>("proxy");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("override");
        QTest::addColumn<quint32>("enable");
        QTest::newRow("http only")
            << MakeProxy("10.0.0.1", "8080", false, "", false) << "http=10.0.0.1:8080"
            << "" << 1u;
        QTest::newRow("all protocols, local")
            << MakeProxy("10.0.0.1", "8080", true, "", true) << "10.0.0.1:8080"
            << "<local>" << 1u;
        QTest::newRow("entries and local")
            << MakeProxy("h", "1", true, "a.com;b.org", false) << "http=h:1"
            << "a.com;b.org;<local>" << 1u;
        // The joiner is added even when the entries already end in ;, so "a;" becomes
        // "a;;<local>".
        QTest::newRow("entry ending in ;") << MakeProxy("h", "1", true, "a;", false) << "http=h:1"
                                           << "a;;<local>" << 1u;
        QTest::newRow("entries, no local") << MakeProxy("h", "1", false, "a.com", true) << "h:1"
                                           << "a.com" << 1u;
        // The override is still built from the entries and bypassLocal when there is no address;
        // only server and enable depend on the address.
        QTest::newRow("empty address") << MakeProxy("", "8080", true, "x", true) << ""
                                       << "x;<local>" << 0u;
    }
    void valuesForAProxy()
    {
        QFETCH(CProxy, proxy);
        QFETCH(QString, server);
        QFETCH(QString, override);
        QFETCH(quint32, enable);
        const CProxySettings settings = MakeProxySettings(proxy);
        QCOMPARE(settings.server, server);
        QCOMPARE(settings.override, override);
        QCOMPARE(settings.enable, enable);
    }

    // Cases for CurrentProxyFrom. The first http= entry is used wherever it sits in the list.
    // Otherwise the text is cut at the first ; and split at the :. A missing port means 80 and a
    // non-numeric one means 0. Text with no usable http= entry is kept whole as the address with
    // port 0, and the prefix match is case-sensitive.
    void currentProxy_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::newRow("ftp first, then http") << "ftp=f:21;http=h:3128"
                                              << "h" << 3128;
        QTest::newRow("http first") << "http=h:3128;https=s:1"
                                    << "h" << 3128;
        QTest::newRow("no http entry") << "ftp=f:21"
                                       << "ftp=f:21" << 0;
        QTest::newRow("no port") << "host"
                                 << "host" << 80;
        QTest::newRow("cut at ;") << "host:8080;x"
                                  << "host" << 8080;
        // Whitespace-only text reads as no proxy at all, with address empty and port 0, the same
        // as the empty string in the next row.
        QTest::newRow("blank") << "  "
                               << "" << 0;
        QTest::newRow("empty") << ""
                               << "" << 0;
        // The port is read as a decimal number, so the leading zeros in 0080 give 80.
        QTest::newRow("leading zeros") << "http=HOST:0080"
                                       << "HOST" << 80;
        QTest::newRow("port not a number") << "h:abc"
                                           << "h" << 0;
        QTest::newRow("HTTP= is not http=") << "HTTP=h:1"
                                            << "HTTP=h:1" << 0;
    }
    void currentProxy()
    {
        QFETCH(QString, server);
        QFETCH(QString, address);
        QFETCH(int, port);
        QCOMPARE(CurrentProxyFrom(server), (CCurrentProxy{address, port}));
    }

    // An empty CCurrentProxy shows as Undefined:0. The second address holds printf-style markers
    // to check they reach the title literally and are not formatted.
    void organizerTitle()
    {
        QCOMPARE(ProxyOrganizerTitle({}),
                 QStringLiteral("Proxy Organizer (Current Proxy:  Undefined:0)"));
        QCOMPARE(ProxyOrganizerTitle({QStringLiteral("h%d%s"), 3128}),
                 QStringLiteral("Proxy Organizer (Current Proxy:  h%d%s:3128)"));
    }

    // Apply writes the three values; Disable Proxy turns ProxyEnable over and
    // leaves the others; a missing value counts as 0.
    void applyAndDisable()
    {
        // A fresh temporary directory gives a registry with no values, so the first toggle starts
        // from a missing ProxyEnable.
        QTemporaryDir dir;
        CRegistry registry(dir.path());
        CInternetSettings settings(&registry);
        CRecordingPrompter prompter;

        // Toggling a missing ProxyEnable treats it as 0 and writes 1. Passing 7 as the default to
        // GetDword proves the 1 was really stored and is not a fallback.
        QVERIFY(settings.ToggleProxyEnable());
        QCOMPARE(registry.GetDword(RegHive::CurrentUser, kKey, QStringLiteral("ProxyEnable"), 7),
                 1u);

        // ApplyProxy stores enable 1 together with the server and override built as in
        // valuesForAProxy: http= because applyToAll is false, then entries;<local>.
        QVERIFY(settings.ApplyProxy(MakeProxy("10.0.0.1", "8080", true, "a.com", false)));
        QCOMPARE(settings.Read(), (CProxySettings{1, QStringLiteral("http=10.0.0.1:8080"),
                                                  QStringLiteral("a.com;<local>")}));
        QVERIFY(settings.ToggleProxyEnable());
        QCOMPARE(settings.Read(), (CProxySettings{0, QStringLiteral("http=10.0.0.1:8080"),
                                                  QStringLiteral("a.com;<local>")}));
        QVERIFY(settings.ToggleProxyEnable());
        QCOMPARE(settings.Read().enable, 1u);
        QCOMPARE(settings.CurrentProxy(), (CCurrentProxy{QStringLiteral("10.0.0.1"), 8080}));
        // The success path shows no prompt at all.
        QVERIFY(prompter.Asked().isEmpty());
    }

    // A registry folder that is a plain file cannot be opened (as root too).
    void unwritableRegistry()
    {
        QTemporaryDir dir;
        const QString blocked = dir.path() + QStringLiteral("/file");
        QVERIFY(CorvaneTest::WriteTestFile(blocked, "x"));
        // The registry root lies below a plain file, so the registry folder can be neither created
        // nor opened.
        CRegistry registry(blocked + QStringLiteral("/registry"));
        CInternetSettings settings(&registry);
        CRecordingPrompter prompter;
        // Default answers let each error prompt return without a script.
        prompter.AnswerAllWithDefault();
        // Each failing call shows exactly one registry error: the first from ApplyProxy, the
        // second from the toggle.
        QVERIFY(!settings.ApplyProxy(MakeProxy("h", "1", false, "", true)));
        QCOMPARE(prompter.AskedTexts(), QStringList{QStringLiteral("Error opening registry!")});
        QVERIFY(!settings.ToggleProxyEnable());
        QCOMPARE(prompter.AskedTexts().size(), 2);
        QCOMPARE(prompter.AskedTexts().last(), QStringLiteral("Error opening registry!"));
        // The file that blocked the folder is still a plain file afterwards.
        QCOMPARE(QFileInfo(blocked).isFile(), true);
    }

    // One row per value name. The expected message names the value whose write failed.
    void singleWriteFails_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("message");
        QTest::newRow("override") << "ProxyOverride"
                                  << "Error updating ProxyOverride";
        QTest::newRow("server") << "ProxyServer"
                                << "Error updating ProxyServer";
        QTest::newRow("enable") << "ProxyEnable"
                                << "Error updating ProxyEnable";
    }
    void singleWriteFails()
    {
        QFETCH(QString, failing);
        QFETCH(QString, message);
        QTemporaryDir dir;
        CRegistry registry(dir.path());
        CFailingSettings settings(&registry, failing);
        CRecordingPrompter prompter;
        prompter.AnswerAllWithDefault();
        // applyToAll and bypassLocal are both true, giving server h:1 and override e;<local>,
        // which the checks on the stored values below rely on.
        QVERIFY(!settings.ApplyProxy(MakeProxy("h", "1", true, "e", true)));
        QCOMPARE(prompter.AskedTexts(), QStringList{message});
        // Whichever write fails, all three are attempted in the order override, server, enable,
        // and only one message is shown.
        QCOMPARE(settings.written,
                 (QStringList{QStringLiteral("ProxyOverride"), QStringLiteral("ProxyServer"),
                              QStringLiteral("ProxyEnable")}));
        // The other two values were written.
        const CProxySettings stored = settings.Read();
        QCOMPARE(stored.override, failing == QLatin1String("ProxyOverride")
                                      ? QString()
                                      : QStringLiteral("e;<local>"));
        QCOMPARE(stored.server,
                 failing == QLatin1String("ProxyServer") ? QString() : QStringLiteral("h:1"));
        // A failed ProxyEnable write reads back as 0, the same as a missing value.
        QCOMPARE(stored.enable, failing == QLatin1String("ProxyEnable") ? 0u : 1u);
    }
};

CORVANE_TEST_CLASS(ProxySettingsTest)
#include "ProxySettingsTest.moc"
