// The alias and site-name dialogs: their models' checks and messages, and the
// dialogs' Close, Cancel and Open.

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

#include "CorvaneTest.h"
#include "RecordingHost.h"
#include "RecordingPrompter.h"
#include "address/AliasDialogs.h"
#include "address/AliasModels.h"
#include "address/CommandRunner.h"
#include "platform/Folders.h"
#include "platform/TextCodec.h"

// Each slot gets its own temporary data folder from init(); m_host records the commands a runner
// dispatches and is emptied in cleanup() so calls from one test do not show in the next.
class AliasModelsTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        SetDataFolderOverride(m_dir->path());
    }
    void cleanup()
    {
        SetDataFolderOverride(QString());
        m_host.calls.clear();
    }

    // Each row gives the typed alias and full text, the message Add must return (empty on success)
    // and the alias as stored. The model already holds "gm", so "GM" fails as a duplicate, and a
    // good alias is stored lower-cased. An alias may not be empty or hold blanks or tabs; the full
    // text may not be empty, only blanks, or span lines.
    void aliasAdd_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("fullText");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("exists in other case") << "GM"
                                              << "x"
                                              << "Alias already exists!"
                                              << "";
        QTest::newRow("lowercased") << "News"
                                    << "x"
                                    << ""
                                    << "news";
        QTest::newRow("empty alias") << ""
                                     << "x"
                                     << "Invalid alias!"
                                     << "";
        QTest::newRow("empty full text") << "a"
                                         << ""
                                         << "Invalid full text!"
                                         << "";
        QTest::newRow("blank full text") << "a"
                                         << "   "
                                         << "Invalid full text!"
                                         << "";
        QTest::newRow("space in alias") << "my site"
                                        << "x"
                                        << "Invalid alias!"
                                        << "";
        QTest::newRow("tab in alias") << "my\tsite"
                                      << "x"
                                      << "Invalid alias!"
                                      << "";
        QTest::newRow("line break in full text") << "a"
                                                 << "x\ny"
                                                 << "Invalid full text!"
                                                 << "";
    }
    void aliasAdd()
    {
        QFETCH(QString, alias);
        QFETCH(QString, fullText);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        // The rows are given out of order; the model sorts them by alias, so "gm" comes first and
        // "zz" last.
        const QList<CAliasURL> before{{QStringLiteral("zz"), QStringLiteral("z")},
                                      {QStringLiteral("gm"), QStringLiteral("http://mail/")}};
        CAliasDialogModel model(before);
        QCOMPARE(model.Rows().first().Alias, QStringLiteral("gm"));
        QCOMPARE(model.Add(alias, fullText), message);
        if (message.isEmpty()) {
            QCOMPARE(model.Rows().size(), 3);
            // On success Selected() indexes the new row, holding the lower-cased alias and the
            // text as typed; after adding "news" the rows are gm, news, zz.
            QCOMPARE(model.Rows().at(model.Selected()), (CAliasURL{stored, fullText}));
            QCOMPARE(model.Rows().last().Alias, QStringLiteral("zz"));
        } else {
            // Any rejected input leaves the two rows untouched.
            QCOMPARE(model.Rows().size(), 2);
        }
    }

    void aliasChangeRemoveOpen()
    {
        CRecordingPrompter prompter;
        // Prompts return their default answers unless a result is scripted.
        prompter.AnswerAllWithDefault();
        CAliasDialogModel model({{QStringLiteral("gm"), QStringLiteral("http://mail/")},
                                 {QStringLiteral("news"), QStringLiteral("http://news/")}});
        // -1 means no row is selected and gives the selection message before any check of the
        // input.
        QCOMPARE(model.Change(-1, QStringLiteral("a"), QStringLiteral("b")),
                 QStringLiteral("Please select an entry for change!"));
        // As typed: no lowercasing, no duplicate check.
        QCOMPARE(model.Change(1, QStringLiteral("GM"), QStringLiteral("http://other/")), QString());
        QCOMPARE(model.Rows().at(1),
                 (CAliasURL{QStringLiteral("GM"), QStringLiteral("http://other/")}));
        // Change still rejects a blank inside the alias even though it skips the case and
        // duplicate rules.
        QCOMPARE(model.Change(0, QStringLiteral("a b"), QStringLiteral("x")),
                 QStringLiteral("Invalid alias!"));
        QString fullText;
        // Open also needs a selected row; on success it writes the row's full text through the
        // pointer and returns an empty message.
        QCOMPARE(model.Open(-1, &fullText), QStringLiteral("Please select an item to open!"));
        QCOMPARE(model.Open(1, &fullText), QString());
        QCOMPARE(fullText, QStringLiteral("http://other/"));

        // Remove asks once per call with the same question whatever the number of rows: Cancel
        // keeps both rows and returns false, Ok removes the row given.
        prompter.Script(PromptResult::Cancel);
        QVERIFY(!model.Remove({0, 1}, prompter));
        QCOMPARE(model.Rows().size(), 2);
        prompter.Script(PromptResult::Ok);
        QVERIFY(model.Remove({0}, prompter));
        QCOMPARE(model.Rows().size(), 1);
        QCOMPARE(prompter.AskedTexts(), QStringList(2, QLatin1String(kRemoveQuestion)));
    }

    // The model starts with example.com named "Ex". Addresses compare ignoring case and are
    // checked before names, so a row clashing on both reports the address, while names compare
    // with case, so "EX" is new. A name may not be empty or hold ';', which separates name from
    // address in the saved file, and an address may not be empty or hold line breaks.
    void siteAdd_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("message");
        QTest::newRow("address in other case") << "Other"
                                               << "HTTP://Example.com"
                                               << "URL already exists!";
        QTest::newRow("address before name") << "Ex"
                                             << "http://example.com"
                                             << "URL already exists!";
        QTest::newRow("name taken") << "Ex"
                                    << "example.org"
                                    << "Name already exists!";
        QTest::newRow("name in other case is new") << "EX"
                                                   << "example.org"
                                                   << "";
        QTest::newRow("semicolon in name") << "a;b"
                                           << "example.org"
                                           << "Invalid name!";
        QTest::newRow("empty name") << ""
                                    << "example.org"
                                    << "Invalid name!";
        QTest::newRow("empty url") << "N"
                                   << ""
                                   << "Invalid url!";
        QTest::newRow("line break in url") << "N"
                                           << "a\r\nb"
                                           << "Invalid url!";
    }
    void siteAdd()
    {
        QFETCH(QString, name);
        QFETCH(QString, url);
        QFETCH(QString, message);
        CSiteNameDialogModel model({{QStringLiteral("http://example.com"), QStringLiteral("Ex")}});
        QCOMPARE(model.Add(name, url), message);
        QCOMPARE(model.Rows().size(), message.isEmpty() ? 2 : 1);
        if (message.isEmpty()) {
            // The stored address is lower-cased and the new row becomes the selected one.
            QCOMPARE(model.Rows().at(model.Selected()), (CSiteName{url.toLower(), name}));
        }

        // The assign dialog checks names first, then addresses, in table order.
        CSiteNameTable table(m_dir->path() + QStringLiteral("/s.ini"));
        table.SetSiteNames({{QStringLiteral("http://example.com"), QStringLiteral("Ex")}});
        // AssignSiteName checks names first, so only the row clashing on both name and address
        // changes message: "address before name" gets "Name already exists!" here. Every other row
        // expects the model's message, and the table grows only on success.
        QCOMPARE(AssignSiteName(table, name, url),
                 message == QLatin1String("URL already exists!") && name == QLatin1String("Ex")
                     ? QStringLiteral("Name already exists!")
                     : message);
        QCOMPARE(table.SiteNames().size(), message.isEmpty() ? 2 : 1);
    }

    // Rows are sorted by address, so a.example comes first and B's row is index 1, which RowNamed
    // finds. Change lower-cases the address but keeps the name as typed, and still rejects ';' in
    // a name.
    void siteChangeLowercases()
    {
        CSiteNameDialogModel model({{QStringLiteral("b.example"), QStringLiteral("B")},
                                    {QStringLiteral("a.example"), QStringLiteral("A")}});
        QCOMPARE(model.Rows().first().Url, QStringLiteral("a.example"));
        QCOMPARE(model.RowNamed(QStringLiteral("B")), 1);
        QCOMPARE(model.Change(1, QStringLiteral("Big"), QStringLiteral("C.Example/Docs")),
                 QString());
        QCOMPARE(model.Rows().at(1),
                 (CSiteName{QStringLiteral("c.example/docs"), QStringLiteral("Big")}));
        QCOMPARE(model.Change(0, QStringLiteral("x;y"), QStringLiteral("a")),
                 QStringLiteral("Invalid name!"));
    }

    // The first dialog adds a row and is cancelled: its rows live only in the dialog, so the table
    // keeps two entries and no file is written. The second adds "w" with the prefilled full text
    // and presses Open.
    void aliasDialogCloseCancelOpen()
    {
        CRecordingPrompter prompter;
        prompter.AnswerAllWithDefault();
        CAliasTable table;
        table.SetAliases({{QStringLiteral("zz"), QStringLiteral("z")},
                          {QStringLiteral("gm"), QStringLiteral("http://mail/")}});
        QStringList ran;
        {
            // The second argument prefills the full-text edit; the callback is what Open hands the
            // full text to.
            CAliasDialog dialog(table, QString(), [&](const QString& text) { ran << text; });
            dialog.AliasEdit()->setText(QStringLiteral("W"));
            dialog.FullTextEdit()->setText(QStringLiteral("opengroup work"));
            // Button "1014" acts as Add and "1018" as Open in these dialogs, as the row counts and
            // calls below show.
            dialog.findChild<QPushButton*>(QStringLiteral("1014"))->click();
            QCOMPARE(dialog.List()->topLevelItemCount(), 3);
            QVERIFY(dialog.AliasEdit()->text().isEmpty());
            dialog.reject();
        }
        QCOMPARE(table.Aliases().size(), 2);
        QVERIFY(!QFileInfo::exists(table.FilePath()));

        CCommandRunner runner(m_host);
        // The recording handlers append each command the runner dispatches to m_host.calls as text
        // such as "OpenGroup(work)".
        CRecordingHandlers handlers(m_host.calls);
        runner.SetHandlers(handlers.All());
        CAliasDialog dialog(table, QStringLiteral("opengroup work"),
                            [&](const QString& text) { runner.RunCommandLines(text); });
        dialog.AliasEdit()->setText(QStringLiteral("w"));
        dialog.findChild<QPushButton*>(QStringLiteral("1014"))->click();
        dialog.findChild<QPushButton*>(QStringLiteral("1018"))->click();
        // Neither Add nor Open raised a prompt.
        QVERIFY(prompter.AskedTexts().isEmpty());
        // Open closes as Close does (saving the rows in their order), then
        // runs the full text through the command runner.
        QCOMPARE(m_host.calls, QStringList{QStringLiteral("OpenGroup(work)")});
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(table.Aliases().size(), 3);
        // Saved rows are sorted by alias (gm, w, zz), and the file holds one "alias full-text"
        // line for each.
        QCOMPARE(table.Aliases().at(1).Alias, QStringLiteral("w"));
        QCOMPARE(ReadTextLines(table.FilePath()),
                 (QStringList{QStringLiteral("gm http://mail/"), QStringLiteral("w opengroup work"),
                              QStringLiteral("zz z")}));
    }

    void siteNameDialogs()
    {
        CRecordingPrompter prompter;
        prompter.AnswerAllWithDefault();
        CSiteNameTable table;
        table.SetSiteNames({{QStringLiteral("example.com"), QStringLiteral("Example")}});
        int refreshed = 0;
        QStringList opened;
        // The list dialog gets a name to select and an address to prefill; Add stores that address
        // lower-cased under "Other", and Open saves the table, calls the open callback with the
        // stored address and the refresh callback once.
        CSiteNameListDialog list(
            table, QStringLiteral("Example"), QStringLiteral("http://Other.example/"),
            [&](const QString& url) { opened << url; }, [&] { ++refreshed; });
        QCOMPARE(list.List()->currentItem()->text(0), QStringLiteral("Example"));
        list.NameEdit()->setText(QStringLiteral("Other"));
        list.findChild<QPushButton*>(QStringLiteral("1014"))->click();
        QCOMPARE(list.Model().Rows().size(), 2);
        list.findChild<QPushButton*>(QStringLiteral("1018"))->click();
        QCOMPARE(opened, QStringList{QStringLiteral("http://other.example/")});
        QCOMPARE(refreshed, 1);
        QCOMPARE(ReadTextLines(table.FilePath()),
                 (QStringList{QStringLiteral("Example;example.com"),
                              QStringLiteral("Other;http://other.example/")}));

        // The assign dialog gets a name already in the table and a local path. accept() first
        // shows "Name already exists!" and leaves the dialog rejected; with a new name it accepts,
        // refreshes (count 2), and a file: URL under that folder, with %20 and other case, then
        // maps to "Mine".
        CAssignSiteNameDialog assign(table, QStringLiteral("Other"),
                                     QStringLiteral("/home/u/my files"), [&] { ++refreshed; });
        assign.accept();
        QCOMPARE(prompter.AskedTexts(), QStringList{QStringLiteral("Name already exists!")});
        QVERIFY(!assign.isVisible());
        QCOMPARE(assign.result(), int(QDialog::Rejected));
        assign.NameEdit()->setText(QStringLiteral("Mine"));
        assign.accept();
        QCOMPARE(assign.result(), int(QDialog::Accepted));
        QCOMPARE(refreshed, 2);
        QCOMPARE(table.SiteNameFor(QStringLiteral("file:///home/u/My%20Files/a.htm")),
                 QStringLiteral("Mine"));
    }

    void siteNamePrefills()
    {
        QCOMPARE(SiteNamePrefillAddress(QStringLiteral("file:///home/u/My%20Files/report.htm")),
                 QStringLiteral("/home/u/My Files/report.htm"));
        QCOMPARE(SiteNamePrefillName(QStringLiteral("file:///home/u/My%20Files/report.htm")),
                 QStringLiteral("report"));
        QCOMPARE(SiteNamePrefillAddress(QStringLiteral("http://www.example.com/")),
                 QStringLiteral("http://www.example.com/"));
        QCOMPARE(SiteNamePrefillName(QStringLiteral("http://www.example.com/")),
                 QStringLiteral("example"));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Receives the commands a runner dispatches; emptied in cleanup().
    CRecordingHost m_host;
};

CORVANE_TEST_CLASS(AliasModelsTest)
#include "AliasModelsTest.moc"
