/*
 * Qt Test cases for three app helpers: opening help topics through a registered site opener,
 * reading text files in several encodings, and packing a URL and title into drag data. The help
 * tests point the program folder at a chosen folder and register a recording opener, then reset
 * both before returning so later tests are not affected. Messages go to a recording prompter, so
 * their text can be checked without any window.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "CorvaneTest.h"
#include "RecordingPrompter.h"
#include "app/HelpTopic.h"
#include "app/SiteOpener.h"
#include "app/TextFile.h"
#include "app/UrlDataSource.h"
#include "platform/Folders.h"

namespace {

// Stands in for the platform opener: each URL it is asked to open is appended to opened, so a test
// can check exactly which addresses were requested and in what order.
class CRecordingSiteOpener : public ISiteOpener
{
public:
    void OpenSiteUrl(const QString& url) override { opened.append(url); }
    QStringList opened;
};

}  // namespace

class SharedHelpersTest : public QObject
{
    Q_OBJECT
private slots:
    // The topic is asked for in lower case while the file on disk is SiteGroup.htm, so the lookup
    // must match names regardless of case and still open the file under its real name, as a file
    // URL.
    void helpTopicOpensInASite()
    {
        QTemporaryDir program;
        QVERIFY(QDir().mkpath(program.path() + QStringLiteral("/help")));
        QFile topic(program.path() + QStringLiteral("/help/SiteGroup.htm"));
        QVERIFY(topic.open(QIODevice::WriteOnly));
        topic.close();
        SetProgramFolderOverride(program.path());
        CRecordingSiteOpener opener;
        ISiteOpener::Register(&opener);
        CRecordingPrompter prompter;

        QVERIFY(OpenHelpTopic(QStringLiteral("sitegroup.htm")));
        QCOMPARE(opener.opened, QStringList{QUrl::fromLocalFile(topic.fileName()).toString()});
        QVERIFY(prompter.Asked().isEmpty());

        // A missing topic is named in the message and opens nothing.
        prompter.Script(PromptResult::Ok);
        QVERIFY(!OpenHelpTopic(QStringLiteral("missing.htm")));
        QCOMPARE(opener.opened.size(), 1);
        QCOMPARE(prompter.Asked().size(), 1);
        // The message names the topic by its path under the program folder, help/missing.htm, not
        // just by the bare topic name.
        QVERIFY(prompter.Asked().first().text.contains(QStringLiteral("help/missing.htm")));

        // The opener and the folder override stay in force after the test returns, so both are
        // cleared here; otherwise a later test would open into this recorder or look in a deleted
        // folder.
        ISiteOpener::Register(nullptr);
        SetProgramFolderOverride(QString());
    }

    void shippedHelpIndexIsFound()
    {
        // The build stages data/ as the program folder of the source tree.
        SetProgramFolderOverride(QStringLiteral(CORVANE_SOURCE_DIR "/data"));
        CRecordingSiteOpener opener;
        ISiteOpener::Register(&opener);
        QVERIFY(OpenHelpTopic(QStringLiteral("index.htm")));
        QCOMPARE(opener.opened.size(), 1);
        ISiteOpener::Register(nullptr);
        SetProgramFolderOverride(QString());
    }

    // Each row pairs raw file bytes with the text ReadTextFile must return; codePage is empty
    // except in the last row, where the named codec is passed in.
    void readTextFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QString>("text");
        // The explicit length of 6 keeps the embedded zero bytes, where the char-pointer
        // constructor would stop; the expected text starts with no mark character.
        QTest::newRow("utf-16 without its mark") << QByteArray(
                                                        "\xFF\xFE"
                                                        "A\0\xE9\0",
                                                        6)
                                                 << QString() << QStringLiteral("Aé");
        QTest::newRow("utf-8") << QByteArray("caf\xC3\xA9") << QString() << QStringLiteral("café");
        QTest::newRow("legacy default")
            << QByteArray("caf\xE9") << QString() << QStringLiteral("café");
        QTest::newRow("code page given")
            << QByteArray("\xC4\xE3\xBA\xC3") << QStringLiteral("GBK") << QStringLiteral("你好");
    }
    void readTextFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, codePage);
        QFETCH(QString, text);
        QTemporaryDir dir;
        QFile file(dir.path() + QStringLiteral("/t.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // ok starts false, so the first check proves ReadTextFile sets it on success; the same
        // flag then shows that a missing file clears it and yields an empty string.
        bool ok = false;
        QCOMPARE(ReadTextFile(file.fileName(), codePage, &ok), text);
        QVERIFY(ok);
        QCOMPARE(ReadTextFile(dir.path() + QStringLiteral("/missing.txt"), codePage, &ok),
                 QString());
        QVERIFY(!ok);
    }

    void urlDataSourceFormats()
    {
        const QString url = QStringLiteral("http://www.example.com/a?b=c");
        const QString title = QStringLiteral("Exämple – page");
        CUrlDataSource data(url, title);
        QCOMPARE(data.text(), url);
        QCOMPARE(data.urls(), QList<QUrl>{QUrl(url)});
        const QByteArray moz = data.data(QStringLiteral("text/x-moz-url"));
        // The Mozilla type is read as UTF-16 in host byte order: half as many QChars as bytes,
        // holding the URL, a newline and the title.
        QCOMPARE(QString(reinterpret_cast<const QChar*>(moz.constData()), moz.size() / 2),
                 url + QLatin1Char('\n') + title);

        QString readUrl;
        QString readTitle;
        QVERIFY(CUrlDataSource::ReadUrl(&data, &readUrl, &readTitle));
        QCOMPARE(readUrl, url);
        QCOMPARE(readTitle, title);

        // Drops from other programs: Mozilla's type, then a plain link.
        QMimeData foreign;
        foreign.setData(QStringLiteral("text/x-moz-url"), moz);
        QVERIFY(CUrlDataSource::ReadUrl(&foreign, &readUrl, &readTitle));
        QCOMPARE(readUrl, url);
        QCOMPARE(readTitle, title);
        // readTitle still holds the previous title here, so the empty comparison proves ReadUrl
        // clears it when a plain-text drop has no title; the blanks around the link are trimmed.
        QMimeData plain;
        plain.setText(QStringLiteral(" http://x.org/ "));
        QVERIFY(CUrlDataSource::ReadUrl(&plain, &readUrl, &readTitle));
        QCOMPARE(readUrl, QStringLiteral("http://x.org/"));
        QCOMPARE(readTitle, QString());
        QMimeData empty;
        QVERIFY(!CUrlDataSource::ReadUrl(&empty, &readUrl, &readTitle));
    }
};

CORVANE_TEST_CLASS(SharedHelpersTest)
#include "SharedHelpersTest.moc"
