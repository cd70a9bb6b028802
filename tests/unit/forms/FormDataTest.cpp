// Form data files, merging one field into a list, the active data and the
// forms folder.

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "RecordingPrompter.h"
#include "forms/formdata/ActiveForms.h"
#include "forms/formdata/FormData.h"
#include "platform/Folders.h"

// Registers the entry-list type with Qt's meta-type system so QTest::addColumn and QFETCH can
// carry whole expected entry lists as data columns.
Q_DECLARE_METATYPE(QList<CFormEntry>)

namespace {

// Appends the entries in the given order, so a test can start from a known list without going
// through a file; each CFormEntry literal is a value followed by the names that share it.
CFormDataList ListOf(const QList<CFormEntry>& entries)
{
    CFormDataList list;
    for (const CFormEntry& entry : entries) {
        list.Append(entry);
    }
    return list;
}

// Reads into a fresh list and drops the returned count, giving only the entries, so a written file
// can be compared with the list that produced it.
QList<CFormEntry> ReadBack(const QString& path)
{
    CFormDataList list;
    ReadFormDataFile(path, list);
    return list.Entries();
}

// Keeps only the nine read, write and execute bits for owner, group and others; QFile::permissions
// also reports the Qt user bits, which depend on the running account, so comparing the full value
// would not be stable.
QFileDevice::Permissions OwnerAndGroupBits(const QString& path)
{
    return QFile::permissions(path) &
           (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

}  // namespace

class FormDataTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives raw file bytes, the entries they should append and the count ReadFormDataFile
    // returns. The first row shows the line rules: the line is trimmed at both ends, names split
    // on commas with empty parts dropped but inner blanks kept (" login"), a <TextArea> value
    // gathers the following lines joined by LF up to the closer, and lines with no name or no '='
    // are skipped, so three of six lines count.
    void readsTheFileFormat_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<CFormEntry>>("expected");
        QTest::addColumn<int>("count");

        QTest::newRow("lines, block, lines without a name")
            << QByteArray(
                   "user, login=john\r\nnote=<TextArea>\r\nline1\r\nline2\r\n</TextArea>\r\n"
                   "=x\r\nnoequal\r\n,,a,,b,,=v \r\n")
            << QList<CFormEntry>{{"john", {"user", " login"}},
                                 {"line1\nline2", {"note"}},
                                 {"v", {"a", "b"}}}
            << 3;
        // LF-only line ends also work; lines inside a block keep their blanks and empty lines as
        // they are, while the opener and closer match after trimming. A plain line splits at its
        // first '=' only, so "n= x = y" gives the value " x = y".
        QTest::newRow("LF ends, block lines raw, closer trimmed")
            << QByteArray("  t=<TextArea>  \n  a \n\n b\n  </TextArea> \nn= x = y\n")
            << QList<CFormEntry>{{"  a \n\n b", {"t"}}, {" x = y", {"n"}}} << 2;
        // With no closer the block never ends, so the expected result holds only "a" and a count
        // of 1: the open block and "b=2" after it are both lost.
        QTest::newRow("an unclosed block drops itself and what follows")
            << QByteArray("a=1\r\nt=<TextArea>\r\nx\r\nb=2\r\n") << QList<CFormEntry>{{"1", {"a"}}}
            << 1;
        // An opener followed directly by its closer gives an empty value, and the last line is
        // read even without a line end.
        QTest::newRow("an empty block") << QByteArray("t=<TextArea>\r\n</TextArea>\r\nb=2")
                                        << QList<CFormEntry>{{"", {"t"}}, {"2", {"b"}}} << 2;
        // Names that differ only in case make separate entries and keep their spelling.
        QTest::newRow("names are case-sensitive and kept")
            << QByteArray("User=1\r\nuser=2\r\n")
            << QList<CFormEntry>{{"1", {"User"}}, {"2", {"user"}}} << 2;
        // A byte that is not valid UTF-8 is still read, as the character the expected entry shows,
        // instead of failing the file.
        QTest::newRow("legacy code page")
            << QByteArray("n=caf\xe9\r\n") << QList<CFormEntry>{{"caf\u00e9", {"n"}}} << 1;
        // An empty file appends nothing and counts 0, which differs from the -1 a missing file
        // returns below.
        QTest::newRow("empty file") << QByteArray() << QList<CFormEntry>{} << 0;
    }
    // The list starts with one entry, so the final comparison proves reading appends after
    // existing entries and never clears them.
    void readsTheFileFormat()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<CFormEntry>, expected);
        QFETCH(int, count);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.fmd"));
        QVERIFY(CorvaneTest::WriteTestFile(path, bytes));
        CFormDataList list;
        list.Append({"kept", {"before"}});
        QCOMPARE(ReadFormDataFile(path, list), count);
        QCOMPARE(list.Entries(), (QList<CFormEntry>{{"kept", {"before"}}} + expected));
    }

    void readerEdges()
    {
        QTemporaryDir dir;
        CFormDataList list;
        // A missing file returns -1 and leaves the list empty.
        QCOMPARE(ReadFormDataFile(dir.filePath(QStringLiteral("missing.fmd")), list), -1);
        QVERIFY(list.IsEmpty());

        // A line longer than any old buffer is still one entry.
        const QString path = dir.filePath(QStringLiteral("long.fmd"));
        const QByteArray value(10000, 'v');
        QVERIFY(CorvaneTest::WriteTestFile(path, "long=" + value + "\r\nnext=1\r\n"));
        QCOMPARE(ReadFormDataFile(path, list), 2);
        // Index 0 is the long entry because the missing-file read left the list empty; comparing
        // as Latin-1 bytes works since the value is all ASCII.
        QCOMPARE(list.Entries().at(0).value.toLatin1(), value);
    }

    void writesTheFileFormat()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("w.fmd"));
        const CFormDataList list =
            ListOf({{"john", {"user", "login"}}, {"line1\nline2", {"note"}}});
        // Names are joined by commas with no blanks, every line ends in CRLF, and the value
        // holding an LF is written as a block with each of its lines on a line of its own.
        QVERIFY(WriteFormDataFile(path, list));
        QCOMPARE(CorvaneTest::ReadTestFile(path),
                 QByteArray("user,login=john\r\nnote=<TextArea>\r\nline1\r\nline2\r\n"
                            "</TextArea>\r\n"));
        // The read-back must equal the original, so the block form carries the LF back unchanged.
        QCOMPARE(ReadBack(path), list.Entries());
    }

    // Values a single line would change come back whole through the block form.
    void valuesRoundTrip_data()
    {
        // Each row is a value the reader's trimming, marker test or splitting could alter if it
        // were written as a plain line.
        QTest::addColumn<QString>("value");
        QTest::newRow("trailing marker") << "x<TextArea>";
        QTest::newRow("leading blank") << " lead";
        QTest::newRow("trailing blank") << "trail ";
        QTest::newRow("blank only") << "  ";
        QTest::newRow("lines with edges") << " a\n\nb \n";
        QTest::newRow("empty") << "";
        // '=' and ',' inside a value do not disturb reading, because a line splits at its first
        // '=' and commas separate only the names before it.
        QTest::newRow("equals and commas") << "a=b,c";
        QTest::newRow("non-ASCII") << "\u5bc6\u7801 \u00e9";
    }
    void valuesRoundTrip()
    {
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.fmd"));
        // A second entry follows so the check also proves that the first value's form neither
        // swallows nor damages the next line.
        const CFormDataList list = ListOf({{value, {"n"}}, {"after", {"m"}}});
        QVERIFY(WriteFormDataFile(path, list));
        QCOMPARE(ReadBack(path), list.Entries());
    }

    void writtenFilesAreTheUsersAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.fmd"));
        QVERIFY(WriteFormDataFile(path, ListOf({{"1", {"a"}}})));
        // A newly created file carries only owner read and write.
        QCOMPARE(OwnerAndGroupBits(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
        // Rewriting a file that was opened up to group and others in between leaves it owner-only
        // again, so each write sets the bits, not just the first.
        QVERIFY(WriteFormDataFile(path, ListOf({{"2", {"a"}}})));
        QCOMPARE(OwnerAndGroupBits(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // A folder that cannot be made: nothing is written, and the caller hears of it.
        const QString blocker = dir.filePath(QStringLiteral("blocker"));
        // A regular file stands where the parent folder would be, so the folder cannot be created.
        QVERIFY(CorvaneTest::WriteTestFile(blocker, "file"));
        QVERIFY(!WriteFormDataFile(blocker + QStringLiteral("/x.fmd"), ListOf({{"1", {"a"}}})));
    }

    void mergesOneField_data()
    {
        QTest::addColumn<QList<CFormEntry>>("before");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // An empty answer means the merge must not ask; any other text names the PromptResult the
        // prompter gives.
        QTest::addColumn<QString>("answer");  // "" = no question expected
        QTest::addColumn<QList<CFormEntry>>("after");

        const QList<CFormEntry> a1{{"1", {"a"}}};
        // An equal value is left alone without a question.
        QTest::newRow("same value") << a1 << "a"
                                    << "1"
                                    << "" << a1;
        // A differing value asks once; Yes replaces the value in place and keeps the entry's
        // position.
        QTest::newRow("new value, yes") << a1 << "a"
                                        << "2"
                                        << "Yes" << QList<CFormEntry>{{"2", {"a"}}};
        QTest::newRow("new value, no") << a1 << "a"
                                       << "2"
                                       << "No" << a1;
        const QList<CFormEntry> ab1{{"1", {"a", "b"}}, {"9", {"z"}}};
        // Yes on an entry that also holds "b" takes "a" out of it and appends a new entry for "a"
        // at the end, so "b" keeps the old value and "z" stays in the middle; No leaves all three
        // names as they were.
        QTest::newRow("shared entry, yes")
            << ab1 << "a"
            << "2"
            << "Yes" << QList<CFormEntry>{{"1", {"b"}}, {"9", {"z"}}, {"2", {"a"}}};
        QTest::newRow("shared entry, no") << ab1 << "a"
                                          << "2"
                                          << "No" << ab1;
        // A name no entry holds is appended without a question.
        QTest::newRow("new name appended") << a1 << "c"
                                           << "3"
                                           << "" << QList<CFormEntry>{{"1", {"a"}}, {"3", {"c"}}};
        // Only the first entry holding the name counts.
        QTest::newRow("first entry wins") << QList<CFormEntry>{{"1", {"a"}}, {"2", {"a"}}} << "a"
                                          << "2"
                                          << "Yes" << QList<CFormEntry>{{"2", {"a"}}, {"2", {"a"}}};
    }
    void mergesOneField()
    {
        QFETCH(QList<CFormEntry>, before);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, answer);
        QFETCH(QList<CFormEntry>, after);
        CRecordingPrompter prompter;
        if (!answer.isEmpty()) {
            prompter.Script(PromptResultFromName(answer));
        }
        CFormDataList list = ListOf(before);
        MergeFormValue(list, name, value);
        QCOMPARE(list.Entries(), after);
        // Exactly one question when an answer was scripted, none otherwise.
        QCOMPARE(prompter.Asked().size(), answer.isEmpty() ? 0 : 1);
        // The lookup follows the edit.
        const CFormEntry* found = list.Find(name);
        // Find must see the edited list; IndexOf places the found entry in the expected list, so
        // both values must match even after a removal and an append.
        QVERIFY(found);
        QCOMPARE(found->value, after.at(list.IndexOf(name)).value);
    }

    void theMergeQuestion()
    {
        CRecordingPrompter prompter;
        // Two No answers keep the list unchanged, so only the recorded question texts are checked.
        prompter.Script(PromptResult::No);
        prompter.Script(PromptResult::No);
        CFormDataList list = ListOf({{"old", {"user"}}, {"hunter2", {"pw"}}});
        MergeFormValue(list, QStringLiteral("user"), QStringLiteral("new"));
        // The trailing true marks the field as secret; the question then shows eight asterisks for
        // both the old and the new value instead of either one.
        MergeFormValue(list, QStringLiteral("pw"), QStringLiteral("swordfish"), true);
        QCOMPARE(prompter.Asked().size(), 2);
        const CPromptRequest& plain = prompter.Asked().at(0);
        // The plain question puts the field name in angle brackets, then the old and new values
        // after labels on CRLF-separated lines.
        QCOMPARE(plain.text,
                 QStringLiteral("是否想要更新区域 <user>?\r\nOld Value:old\r\nNew Value:new"));
        QCOMPARE(plain.buttons, PromptButtons::YesNo);
        QCOMPARE(plain.icon, PromptIcon::Question);
        QVERIFY(plain.pageText);
        const QString secret = prompter.Asked().at(1).text;
        QVERIFY(!secret.contains(QStringLiteral("hunter2")));
        QVERIFY(!secret.contains(QStringLiteral("swordfish")));
        QVERIFY(secret.endsWith(QStringLiteral("Old Value:********\r\nNew Value:********")));
    }

    void savingTheSameValuesTwiceChangesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.fmd"));
        CRecordingPrompter prompter;
        const QList<QPair<QString, QString>> fields{
            {"user", "john"}, {"note", "a\nb"}, {"pick", "Red|Blue"}, {"sp", " x "}};
        QByteArray first;
        // Round 0 merges into an empty list; round 1 first reads the file back, expecting four
        // entries, then merges the same values. Every value matches, so no question is asked and
        // the second write must give the same bytes, covering a multi-line value, a '|' list and
        // blanks at both ends.
        for (int round = 0; round < 2; ++round) {
            CFormDataList list;
            if (round == 1) {
                QCOMPARE(ReadFormDataFile(path, list), 4);
            }
            for (const auto& [name, value] : fields) {
                MergeFormValue(list, name, value);
            }
            QVERIFY(WriteFormDataFile(path, list));
            if (round == 0) {
                first = CorvaneTest::ReadTestFile(path);
            }
        }
        QCOMPARE(CorvaneTest::ReadTestFile(path), first);
        QVERIFY(prompter.Asked().isEmpty());
    }

    void storableFieldNames_data()
    {
        // Blanks inside a name are allowed; empty names, ',' and '=' (which separate names and
        // values in the file) and CR or LF (which end lines) are refused.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("storable");
        QTest::newRow("plain") << "user" << true;
        QTest::newRow("blank inside") << "first name" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("comma") << "a,b" << false;
        QTest::newRow("equals") << "a=b" << false;
        QTest::newRow("CR") << "a\rb" << false;
        QTest::newRow("LF") << "a\nb" << false;
    }
    void storableFieldNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, storable);
        QCOMPARE(IsStorableFieldName(name), storable);
    }

    void activeFormData()
    {
        // Leading, doubled and trailing commas leave empty parts that splitting drops; joining
        // puts plain commas between names.
        QCOMPARE(SplitActiveFormList(QStringLiteral(",b,,a,")), (QStringList{"b", "a"}));
        QCOMPARE(JoinActiveFormList({"a", "b"}), QStringLiteral("a,b"));

        QTemporaryDir dir;
        QVERIFY(
            CorvaneTest::WriteTestFile(dir.filePath(QStringLiteral("b.fmd")), "n=1\r\nb=x\r\n"));
        QVERIFY(CorvaneTest::WriteTestFile(dir.filePath(QStringLiteral("A.FMD")), "n=2\r\n"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.fmd")));
        QVERIFY(CorvaneTest::WriteTestFile(dir.filePath(QStringLiteral("other.txt")), "n=3\r\n"));
        // Only regular files ending in .fmd, in any case, are listed, with the suffix removed; the
        // folder named folder.fmd and the .txt file are skipped.
        QCOMPARE(FormDataNames(dir.path()), (QStringList{"A", "b"}));

        const QString folder = dir.path() + QLatin1Char('/');
        // "a" finds A.FMD, so names match files without regard to case, and "missing" is skipped;
        // b.fmd gives two entries and A.FMD one, making three, and "n" resolves to "1" because
        // Find returns the first entry and b comes first.
        CFormDataList data = BuildActiveFormData(folder, {"b", "a", "missing"});
        QCOMPARE(data.Size(), 3);
        QCOMPARE(data.Find(QStringLiteral("n"))->value, QStringLiteral("1"));
        // With "a" first the same field now resolves to A.FMD's value.
        data = BuildActiveFormData(folder, {"a", "b"});
        QCOMPARE(data.Find(QStringLiteral("n"))->value, QStringLiteral("2"));
        QCOMPARE(data.Find(QStringLiteral("b"))->value, QStringLiteral("x"));
        // Field lookup is case-sensitive even though file lookup is not.
        QVERIFY(!data.Find(QStringLiteral("N")));
    }

    void theFormsFolder()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("data/"));
        const QString program = dir.filePath(QStringLiteral("program/"));
        // The overrides point the data and program folders into the temporary directory; both are
        // cleared at the end so later tests see the usual folders.
        SetDataFolderOverride(data);
        SetProgramFolderOverride(program);
        QVERIFY(CorvaneTest::WriteTestFile(program + QStringLiteral("forms/old.fmd"), "a=old\r\n"));
        QVERIFY(CorvaneTest::WriteTestFile(program + QStringLiteral("forms/mine.fmd"), "a=p\r\n"));

        // The forms folder lives under the data folder, not under the program folder.
        QCOMPARE(FormsFolder(), data + QStringLiteral("forms/"));
        // The first migration copies the program folder's form files across and returns true, and
        // the new folder is owner-only read, write and execute.
        QVERIFY(MigrateProgramFormsFolder());
        QCOMPARE(CorvaneTest::ReadTestFile(FormsFolder() + QStringLiteral("old.fmd")),
                 QByteArray("a=old\r\n"));
        QCOMPARE(OwnerAndGroupBits(data + QStringLiteral("forms")),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // Once only: the user's edits and deletions stay.
        QVERIFY(CorvaneTest::WriteTestFile(FormsFolder() + QStringLiteral("mine.fmd"), "a=u\r\n"));
        // A deleted file and an edited one test that a second migration neither restores nor
        // overwrites.
        QVERIFY(QFile::remove(FormsFolder() + QStringLiteral("old.fmd")));
        QVERIFY(!MigrateProgramFormsFolder());
        QCOMPARE(CorvaneTest::ReadTestFile(FormsFolder() + QStringLiteral("mine.fmd")),
                 QByteArray("a=u\r\n"));
        QVERIFY(!QFile::exists(FormsFolder() + QStringLiteral("old.fmd")));

        // A folder made group-readable is made private again at first use.
        QVERIFY(QFile::setPermissions(data + QStringLiteral("forms"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ExeGroup));
        // EnsureFormsFolder succeeds on an existing folder and resets its bits to owner-only.
        QVERIFY(EnsureFormsFolder());
        QCOMPARE(OwnerAndGroupBits(data + QStringLiteral("forms")),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        SetDataFolderOverride(QString());
        SetProgramFolderOverride(QString());
    }
};

CORVANE_TEST_CLASS(FormDataTest)
#include "FormDataTest.moc"
