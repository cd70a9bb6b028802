// The recently closed sites: what a close lists, the cap, and the file that
// keeps the list across restarts.

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "RecordingPrompter.h"
#include "groups/RecentClosed.h"
#include "platform/Folders.h"

namespace {
// Builds a UTF-16 file image: the FF FE byte-order mark, then two bytes per code unit as the host
// stores them.
QByteArray Wide(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}
}  // namespace

class RecentClosedTest : public QObject
{
    Q_OBJECT
private slots:
    // Each test gets a fresh temporary data folder, so FilePath() points into it. Resetting m_data
    // deletes the previous test's folder, and cleanup clears the override with an empty string.
    void init()
    {
        m_data.reset(new QTemporaryDir);
        SetDataFolderOverride(m_data->path() + QLatin1Char('/'));
    }
    void cleanup() { SetDataFolderOverride(QString()); }

    // Of 30 records, only the newest 24 stay, newest first: u30 heads the list and u7 ends it (30
    // − 24 + 1 = 7). Each site is saved as its title line, then its address line.
    void keepsTheNewest24AndWritesThemNewestFirst()
    {
        CRecentClosedList list;
        for (int i = 1; i <= 30; ++i) {
            list.Record(QStringLiteral("u%1").arg(i), QStringLiteral("T%1").arg(i));
        }
        QCOMPARE(list.ClosedSites().size(), 24);
        QCOMPARE(list.ClosedSites().first(), (CWebSite{"u30", "T30"}));
        QCOMPARE(list.ClosedSites().last(), (CWebSite{"u7", "T7"}));
        QVERIFY(list.SaveRecentClosed());
        QString expected;
        for (int i = 30; i >= 7; --i) {
            expected += QStringLiteral("T%1\r\nu%1\r\n").arg(i);
        }
        QCOMPARE(CorvaneTest::ReadTestFile(CRecentClosedList::FilePath()), Wide(expected));
    }

    // An empty or "(untitled)" title falls back to the address, and CR, LF and tab each become a
    // space. A title over 100 units is cut to 97 plus "...". An emoji at units 96–97 would be
    // split by the cut at 97, so it is dropped; at 95–96 it fits and stays.
    void listedTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("listed");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two code units
        QTest::newRow("title") << "News"
                               << "News";
        QTest::newRow("empty") << ""
                               << "http://a/";
        QTest::newRow("untitled") << "(untitled)"
                                  << "http://a/";
        QTest::newRow("line breaks") << "a\r\nb\tc"
                                     << "a  b c";
        QTest::newRow("150 characters") << QString(150, 'x') << QString(97, 'x') + "...";
        QTest::newRow("exactly 100") << QString(100, 'x') << QString(100, 'x');
        QTest::newRow("emoji at the cut")
            << QString(96, 'x') + emoji + QString(10, 'y') << QString(96, 'x') + "...";
        QTest::newRow("emoji before the cut")
            << QString(95, 'x') + emoji + QString(10, 'y') << QString(95, 'x') + emoji + "...";
    }
    void listedTitles()
    {
        QFETCH(QString, title);
        QFETCH(QString, listed);
        CRecentClosedList list;
        list.Record(QStringLiteral("http://a/"), title);
        QCOMPARE(list.ClosedSites(), (QList<CWebSite>{{QStringLiteral("http://a/"), listed}}));
    }

    // about:blank and about:home, in any letter case, and an empty address are not recorded.
    void pagesNotWorthListing()
    {
        CRecentClosedList list;
        for (const char* url : {"about:blank", "about:home", "ABOUT:blank", ""}) {
            list.Record(QString::fromLatin1(url), QStringLiteral("T"));
        }
        QVERIFY(list.ClosedSites().isEmpty());
    }

    void loading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<CWebSite>>("entries");
        const QList<CWebSite> before{{QStringLiteral("http://before/"), QStringLiteral("B")}};
        QTest::newRow("trimmed pairs, an empty title dropped")
            << Wide("  T1 \r\n http://a \r\n\r\nhttp://b\r\nT3\r\nhttp://c\r\n")
            << (before + QList<CWebSite>{{"http://a", "T1"}, {"http://c", "T3"}});
        QTest::newRow("no byte-order mark") << QByteArray("T1\r\nhttp://a\r\n") << before;
        QTest::newRow("LF only, last line end missing")
            << Wide("T1\nhttp://a") << (before + QList<CWebSite>{{"http://a", "T1"}});
        const QString longUrl = QStringLiteral("http://x/") + QString(5000, 'a');
        QTest::newRow("a 5000-character address keeps the pairs aligned")
            << Wide("T1\r\n" + longUrl + "\r\nT2\r\nhttp://b\r\n")
            << (before + QList<CWebSite>{{longUrl, "T1"}, {"http://b", "T2"}});
        QTest::newRow("empty file after the mark") << Wide(QString()) << before;
        QTest::newRow("odd byte at the end")
            << Wide("T\r\nu\r\n") + QByteArray(1, 'x') << (before + QList<CWebSite>{{"u", "T"}});
    }
    // Recording one site before loading shows that loaded entries are appended after it rather
    // than replacing it.
    void loading()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<CWebSite>, entries);
        QVERIFY(CorvaneTest::WriteTestFile(CRecentClosedList::FilePath(), bytes));
        CRecentClosedList list;
        list.Record(QStringLiteral("http://before/"), QStringLiteral("B"));
        list.LoadRecentClosed();
        QCOMPARE(list.ClosedSites(), entries);
    }

    // Loading keeps the file's order and stops after 24 pairs, so u24 is last. Record, by
    // contrast, puts the newest first.
    void loadingStopsAt24()
    {
        QString text;
        for (int i = 1; i <= 30; ++i) {
            text += QStringLiteral("T%1\r\nu%1\r\n").arg(i);
        }
        QVERIFY(CorvaneTest::WriteTestFile(CRecentClosedList::FilePath(), Wide(text)));
        CRecentClosedList list;
        list.LoadRecentClosed();
        QCOMPARE(list.ClosedSites().size(), 24);
        QCOMPARE(list.ClosedSites().last(), (CWebSite{"u24", "T24"}));
    }

    // Record already turns the title's line break into a space and the empty title into the
    // address, so the saved pairs read back equal.
    void roundTripAndClear()
    {
        CRecentClosedList list;
        list.Record(QStringLiteral("http://a/"), QStringLiteral("A & B\nC"));
        list.Record(QStringLiteral("http://b/"), QString());
        QVERIFY(list.SaveRecentClosed());
        CRecentClosedList again;
        again.LoadRecentClosed();
        QCOMPARE(again.ClosedSites(), list.ClosedSites());
        again.ClearRecentClosed();
        QVERIFY(again.ClosedSites().isEmpty());
        QVERIFY(!QFile::exists(CRecentClosedList::FilePath()));
        // An empty list still writes the byte-order mark.
        QVERIFY(again.SaveRecentClosed());
        QCOMPARE(CorvaneTest::ReadTestFile(CRecentClosedList::FilePath()),
                 QByteArray("\xFF\xFE", 2));
    }

    // The data folder is pointed below a plain file named blocker, so the list file cannot be
    // opened. Saving returns false and reports the path.
    void failedSaveSaysSo()
    {
        SetDataFolderOverride(m_data->path() + QStringLiteral("/blocker/"));
        QVERIFY(CorvaneTest::WriteTestFile(m_data->path() + QStringLiteral("/blocker"), "x"));
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Ok);
        CRecentClosedList list;
        list.Record(QStringLiteral("http://a/"), QStringLiteral("A"));
        QVERIFY(!list.SaveRecentClosed());
        QCOMPARE(prompter.AskedTexts(),
                 QStringList{QStringLiteral("Can't open ") + CRecentClosedList::FilePath() +
                             QStringLiteral("!")});
    }

private:
    std::unique_ptr<QTemporaryDir> m_data;
};

CORVANE_TEST_CLASS(RecentClosedTest)
#include "RecentClosedTest.moc"
