// The address bar: the typed-address list and its registry key, the word
// moves, the editing mark, the Go button switch, drops and drag data, the
// drag title, and completion.

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "CorvaneTest.h"
#include "address/AddressBar.h"
#include "address/AddressCompletion.h"
#include "address/DragTitle.h"
#include "address/TypedAddresses.h"
#include "app/UrlDataSource.h"
#include "platform/Registry.h"

namespace {

// The typed-address key as a QString, the form the registry calls take.
const QString kKey = QLatin1String(kTypedUrlsKey);

// QVERIFY here returns only from this helper; the calling test goes on after a failed write.
void SetTyped(CRegistry& registry, const QString& name, const QString& value)
{
    QVERIFY(registry.SetString(RegHive::CurrentUser, kKey, name, value));
}

// Sorted, so comparisons do not depend on the order in which the registry lists values.
QStringList ValueNames(const CRegistry& registry)
{
    QStringList names = registry.ValueNames(RegHive::CurrentUser, kKey);
    names.sort();
    return names;
}

// The caller owns the result; drops holds it in a unique_ptr, since the drag events only borrow
// it.
QMimeData* MimeWith(const QString& type, const QByteArray& bytes)
{
    auto* data = new QMimeData;
    data->setData(type, bytes);
    return data;
}

// The string's UTF-16 code units in host byte order, with no byte order mark and no terminator.
QByteArray Utf16(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

}  // namespace

class AddressBarTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // A fresh temporary folder per test function, so CRegistry::Instance starts each test with
        // nothing stored; the previous folder is deleted as the pointer replaces it.
        m_dir.reset(new QTemporaryDir);
        CRegistry::SetInstanceFolder(m_dir->path() + QStringLiteral("/registry"));
    }
    // Undoes the redirection made in init after every test function.
    void cleanup() { CRegistry::SetInstanceFolder(QString()); }

    void loadTypedAddresses()
    {
        CRegistry& registry = CRegistry::Instance();
        // A missing key yields no value at all, as opposed to an empty list.
        QVERIFY(!LoadTypedAddresses(registry).has_value());
        SetTyped(registry, QStringLiteral("url1"), QStringLiteral("a.example"));
        SetTyped(registry, QStringLiteral("url2"), QStringLiteral("b.example"));
        SetTyped(registry, QStringLiteral("url5"), QStringLiteral("e.example"));
        // Three values give three slots: url1 and url2 fill slots 0 and 1, url5 would need slot 4
        // and is dropped, and slot 2 stays empty.
        QCOMPARE(
            *LoadTypedAddresses(registry),
            (QStringList{QStringLiteral("a.example"), QStringLiteral("b.example"), QString()}));
        // Every value counts, whatever its name; url5 still has no place.
        SetTyped(registry, QStringLiteral("foo"), QStringLiteral("f"));
        // Four values give four slots, and slot 4 still lies past the end.
        QCOMPARE(*LoadTypedAddresses(registry),
                 (QStringList{QStringLiteral("a.example"), QStringLiteral("b.example"), QString(),
                              QString()}));
        SetTyped(registry, QStringLiteral("bar"), QStringLiteral("g"));
        // A fifth value of any name makes room for slot 4, so url5 appears.
        QCOMPARE(LoadTypedAddresses(registry)->at(4), QStringLiteral("e.example"));
        SetTyped(registry, QStringLiteral("url1"), QString(300, u'x'));
        // A 300-character value loads as its first 256 characters.
        QCOMPARE(LoadTypedAddresses(registry)->first().size(), 256);

        CAddressBar bar;
        bar.SetRows({QStringLiteral("kept")});
        // A registry on a folder with nothing stored: loading from it leaves the bar's rows as
        // they were instead of clearing them.
        CRegistry other(m_dir->path() + QStringLiteral("/empty"));
        bar.LoadTypedAddresses(other);
        QCOMPARE(bar.Rows(), QStringList{QStringLiteral("kept")});
        bar.LoadTypedAddresses(registry);
        // Five rows, the empty slots 2 and 3 included.
        QCOMPARE(bar.Rows().size(), 5);
    }

    void saveAndCleanTypedAddresses()
    {
        CRegistry& registry = CRegistry::Instance();
        for (int i = 1; i <= 4; ++i) {
            SetTyped(registry, QStringLiteral("url%1").arg(i), QStringLiteral("old%1").arg(i));
        }
        // The two entries go to url1 and url2; the 300-character one is written as 255 characters,
        // one fewer than loading keeps.
        QVERIFY(SaveTypedAddresses(registry, {QStringLiteral("x"), QString(300, u'y')}));
        QCOMPARE(registry.GetString(RegHive::CurrentUser, kKey, QStringLiteral("url1")),
                 QStringLiteral("x"));
        QCOMPARE(registry.GetString(RegHive::CurrentUser, kKey, QStringLiteral("url2")),
                 QString(255, u'y'));
        // Saving deletes no value past its list, so url4 keeps its old text.
        QCOMPARE(registry.GetString(RegHive::CurrentUser, kKey, QStringLiteral("url4")),
                 QStringLiteral("old4"));

        // The clean stops at the first gap: url7 survives.
        QVERIFY(registry.DeleteValue(RegHive::CurrentUser, kKey, QStringLiteral("url4")));
        SetTyped(registry, QStringLiteral("url7"), QStringLiteral("seven"));
        CAddressBar bar;
        bar.SetRows({QStringLiteral("a"), QStringLiteral("b")});
        // Cleaning empties the bar's rows and deletes url1 to url3, the names before the gap at
        // url4.
        bar.CleanTypedAddresses(registry);
        QVERIFY(bar.Rows().isEmpty());
        QCOMPARE(ValueNames(registry), QStringList{QStringLiteral("url7")});
    }

    void addToAddressList_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Matching ignores case: both spellings of a.com go, and the new text, in its own case,
        // takes the top.
        QTest::newRow("every equal entry goes")
            << QStringList{"A.com", "b.com", "a.COM"} << "a.com" << QStringList{"a.com", "b.com"};
        QTest::newRow("new on top")
            << QStringList{"b.com"} << "c.com" << QStringList{"c.com", "b.com"};
        // An empty text leaves the list as it was.
        QTest::newRow("empty text adds nothing")
            << QStringList{"b.com"} << "" << QStringList{"b.com"};
    }
    void addToAddressList()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QStringList list = rows;
        AddToAddressList(list, text);
        QCOMPARE(list, expected);

        // The bar's list keeps what the user is typing.
        CAddressBar bar;
        bar.SetRows(rows);
        bar.Edit()->setText(QStringLiteral("typing"));
        bar.Edit()->setCursorPosition(3);
        // Adding updates the rows without touching the field's text or cursor.
        bar.AddToAddressList(text);
        QCOMPARE(bar.Rows(), expected);
        QCOMPARE(bar.Text(), QStringLiteral("typing"));
        QCOMPARE(bar.Edit()->cursorPosition(), 3);
    }

    void dragTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        // The part before " - " is taken as the site name.
        QTest::newRow("site name before \" - \"")
            << "Example News - Today's headlines from around the world"
            << "Example News";
        // A title of 20 characters stays whole.
        QTest::newRow("20 characters") << "Twenty characters!!!"
                                       << "Twenty characters!!!";
        QTest::newRow("\" | \", .com and www.")
            << "www.Example-Portal.COM | The best portal on the web!!"
            << "Example-Portal";
        // With no separator, a 40-character title is cut to 32 characters.
        QTest::newRow("no separators, 40 characters") << QString(40, u'x') << QString(32, u'x');
        // ": " at index 2 lies before 6 and splits nothing, so the 44-character title is cut to
        // 32: the four of "Re: " and 28 more.
        QTest::newRow("long, \": \" before 6")
            << "Re: " + QString(40, u'y') << "Re: " + QString(28, u'y');
    }
    void dragTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QCOMPARE(DragTitle(title), expected);
    }

    void shortenTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        // ": " at index 2 is too early to split on.
        QTest::newRow("\": \" before 6") << "Re: x"
                                         << "Re: x";
        // A separator at index 0 leaves the title whole.
        QTest::newRow("\" - \" at 0") << " - x"
                                      << " - x";
        // ": " at index 7 splits, leaving "Corvane".
        QTest::newRow("\": \" from 6") << "Corvane: help"
                                       << "Corvane";
    }
    void shortenTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QCOMPARE(ShortenTitle(title), expected);
    }

    void wordMoves()
    {
        const QString text = QStringLiteral("http://www.example.com");
        QList<int> right{0};
        while (right.last() < text.size()) {
            right << NextWordStart(text, right.last());
        }
        QCOMPARE(right, (QList<int>{0, 7, 11, 19, 22}));
        QList<int> left{22};
        while (left.last() > 0) {
            left << PrevWordStart(text, left.last());
        }
        QCOMPARE(left, (QList<int>{22, 19, 11, 7, 0}));
        // "é" counts as a word character, so the next word is "a" at index 2, past the "-".
        QCOMPARE(NextWordStart(QStringLiteral("é-a"), 0), 2);
        // Empty text at 0 stays at 0.
        QCOMPARE(PrevWordStart(QString(), 0), 0);
    }

    void keysAndEditingMark()
    {
        CAddressBar bar;
        QLineEdit* edit = bar.Edit();
        // Setting the address puts the cursor at 0 and clears the editing mark.
        bar.SetAddressText(QStringLiteral("http://www.example.com"));
        QCOMPARE(edit->cursorPosition(), 0);
        QVERIFY(!bar.IsEditing());

        QTest::keyClick(edit, Qt::Key_X);
        QVERIFY(bar.IsEditing());
        edit->setText(QStringLiteral("http://www.example.com"));
        edit->setSelection(2, 3);
        // Ctrl+Right drops the selection, jumps to 7 and clears the mark that the X set.
        QTest::keyClick(edit, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(edit->cursorPosition(), 7);
        QVERIFY(!edit->hasSelectedText());
        QVERIFY(!bar.IsEditing());
        QTest::keyClick(edit, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Right, Qt::ControlModifier);
        // Three more word moves reach the end, 22.
        QCOMPARE(edit->cursorPosition(), 22);
        QTest::keyClick(edit, Qt::Key_A);
        QVERIFY(bar.IsEditing());
        // Ctrl+Left clears the mark too.
        QTest::keyClick(edit, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(edit->cursorPosition(), 19);
        QVERIFY(!bar.IsEditing());
        QTest::keyClick(edit, Qt::Key_B);
        // Ctrl+A clears the mark that the B set.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(!bar.IsEditing());

        // Escape: the page's address, or its title when there is none.
        QString address;
        // The callback supplies the page's address and title; while the address is empty, Escape
        // falls back on the title.
        bar.SetPageInfo([&](QString* a, QString* t) {
            *a = address;
            *t = QStringLiteral("The Title");
        });
        QTest::keyClick(edit, Qt::Key_C);
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(bar.Text(), QStringLiteral("The Title"));
        address = QStringLiteral("http://page.example/");
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(bar.Text(), address);
        QVERIFY(!bar.IsEditing());

        // A blank page's address stays selected, so typing replaces it.
        bar.SetAddressText(QStringLiteral("about:blank"));
        QCOMPARE(edit->selectedText(), QStringLiteral("about:blank"));
        QTest::keyClicks(edit, QStringLiteral("news"));
        QCOMPARE(bar.Text(), QStringLiteral("news"));
        // The field accepts text of any length.
        QCOMPARE(edit->maxLength(), INT_MAX);
    }

    void returnAndPicks()
    {
        CAddressBar bar;
        QSignalSpy returns(&bar, &CAddressBar::ReturnPressed);
        QSignalSpy picks(&bar, &CAddressBar::EntryPicked);
        bar.SetRows({QStringLiteral("a.example"), QStringLiteral("b.example")});
        bar.Edit()->setText(QStringLiteral("b.example"));
        // Typing sets the mark; the text is then reset to an entry, so Return sends text equal to
        // a row.
        QTest::keyClick(bar.Edit(), Qt::Key_B);
        QVERIFY(bar.IsEditing());
        bar.Edit()->setText(QStringLiteral("b.example"));
        QTest::keyClick(bar.Edit(), Qt::Key_Return, Qt::ShiftModifier);
        // Text equal to an entry is still one Return and no pick.
        QCOMPARE(returns.count(), 1);
        QCOMPARE(returns.at(0).at(0).toString(), QStringLiteral("b.example"));
        // The modifiers held with Return reach the signal.
        QCOMPARE(returns.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
        QCOMPARE(picks.count(), 0);
        QVERIFY(!bar.IsEditing());
        // The wheel does not step through the list, nor run an entry.
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar.Box(), &wheel);
        QCOMPARE(picks.count(), 0);
        QCOMPARE(bar.Text(), QStringLiteral("b.example"));
        // Losing the focus with an entry's text is no pick either (the box
        // would report it as an activation).
        bar.show();
        // The bar is shown so that focus can move; another shown field then takes the focus away
        // from it.
        bar.Edit()->setFocus();
        QLineEdit elsewhere;
        elsewhere.show();
        elsewhere.setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(picks.count(), 0);
        // A pick from the list: Return on its row.
        bar.Box()->showPopup();
        QAbstractItemView* view = bar.Box()->view();
        // Row 1 holds b.example.
        view->setCurrentIndex(view->model()->index(1, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(picks.count(), 1);
        QCOMPARE(picks.at(0).at(0).toString(), QStringLiteral("b.example"));
        QCOMPARE(returns.count(), 1);
        // The Go button is Return.
        bar.GoButton()->click();
        // The click counts as a second Return.
        QCOMPARE(returns.count(), 2);
    }

    // Up, Down, Page Up and Page Down step through the entries as in a
    // combo box: the entry's text goes into the field, the editing mark is
    // set, the list stays closed and nothing runs.
    void arrowKeysStepThroughTheList_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("text");
        QTest::newRow("down: the first entry") << QList<int>{Qt::Key_Down} << "a.example";
        QTest::newRow("down, down") << QList<int>{Qt::Key_Down, Qt::Key_Down} << "b.example";
        // Down stops at the last entry instead of wrapping.
        QTest::newRow("down stops at the last")
            << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << "c.example";
        QTest::newRow("down, down, up")
            << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << "a.example";
        // Each Page Down moves one entry in this three-entry list.
        QTest::newRow("page down, page down")
            << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown} << "b.example";
        QTest::newRow("page down, page down, page up")
            << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp} << "a.example";
        // Up before any entry leaves the typed text, and the mark is still expected to be set
        // afterwards.
        QTest::newRow("up before any entry keeps the text") << QList<int>{Qt::Key_Up} << "typed";
    }
    void arrowKeysStepThroughTheList()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, text);
        CAddressBar bar;
        QSignalSpy returns(&bar, &CAddressBar::ReturnPressed);
        QSignalSpy picks(&bar, &CAddressBar::EntryPicked);
        bar.SetRows({QStringLiteral("a.example"), QStringLiteral("b.example"),
                     QStringLiteral("c.example")});
        bar.show();
        // The popup checks below need the window on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // The address text is the starting point, set with no editing mark.
        bar.SetAddressText(QStringLiteral("typed"));
        QVERIFY(!bar.IsEditing());
        for (int key : keys) {
            QTest::keyClick(bar.Edit(), Qt::Key(key));
        }
        QCOMPARE(bar.Text(), text);
        QVERIFY(bar.IsEditing());
        // The list stays closed for all of these keys.
        QVERIFY(!bar.Box()->view()->isVisible());
        QCOMPARE(picks.count(), 0);
        QCOMPARE(returns.count(), 0);
        // Alt+Down still opens the list.
        QTest::keyClick(bar.Edit(), Qt::Key_Down, Qt::AltModifier);
        // QTRY_VERIFY waits, since the popup may open after the key event returns.
        QTRY_VERIFY(bar.Box()->view()->isVisible());
        bar.Box()->hidePopup();
        QCOMPARE(picks.count(), 0);
    }

    void goButton_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("shown");
        // Only the exact lower-case "no" hides the button; "No" and any other value show it.
        QTest::newRow("no") << "no" << false;
        QTest::newRow("No") << "No" << true;
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("missing") << QString() << true;
    }
    void goButton()
    {
        QFETCH(QString, value);
        QFETCH(bool, shown);
        // A null value marks the row where ShowGoButton is never written, so the fresh registry
        // from init has no such value.
        if (!value.isNull()) {
            QVERIFY(CRegistry::Instance().SetString(RegHive::CurrentUser,
                                                    QLatin1String(kInternetExplorerMainKey),
                                                    QStringLiteral("ShowGoButton"), value));
        }
        CAddressBar bar;
        QCOMPARE(bar.IsGoButtonShown(), shown);
        QCOMPARE(bar.GoButton()->objectName(), QStringLiteral("35072"));
    }

    void drops_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("opened");
        // Comment lines in a URI list are skipped, and the first address is opened.
        QTest::newRow("uri list, first address")
            << "text/uri-list"
            << QByteArray("# comment\r\nhttp://a.example/x\r\nhttp://b.example/\r\n") << true
            << "http://a.example/x";
        // Moz URL data is UTF-16; its first line is the address, the second the title.
        QTest::newRow("moz url, first line")
            << "text/x-moz-url" << Utf16(QStringLiteral("http://m.example/\nTitle")) << true
            << "http://m.example/";
        // Plain text is refused at drag enter.
        QTest::newRow("plain text refused")
            << "text/plain" << QByteArray("http://t.example/") << false << "";
        // A javascript: address is accepted at drag enter, but the drop opens nothing.
        QTest::newRow("script address ignored")
            << "text/uri-list" << QByteArray("javascript:alert(1)\r\n") << true << "";
        // The check ignores case and leading blanks.
        QTest::newRow("script in moz url ignored")
            << "text/x-moz-url" << Utf16(QStringLiteral(" JavaScript:alert(1)\nx")) << true << "";
    }
    void drops()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        QFETCH(QString, opened);
        CAddressBar bar;
        // Sized so that the point (5, 5) lies inside the bar.
        bar.resize(400, 30);
        QSignalSpy spy(&bar, &CAddressBar::OpenUrlRequested);
        std::unique_ptr<QMimeData> data(MimeWith(type, bytes));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::LinkAction, data.get(),
                              Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&bar, &enter);
        QCOMPARE(enter.isAccepted(), accepted);
        if (accepted) {
            // Of the offered copy and link, copy is chosen.
            QCOMPARE(enter.dropAction(), Qt::CopyAction);
        }
        // The drop is sent even when the enter was refused, and then it must open nothing.
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::LinkAction, data.get(), Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(&bar, &drop);
        QCOMPARE(spy.count(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty()) {
            QCOMPARE(spy.at(0).at(0).toString(), opened);
        }
    }

    void dragDataRoundTrip()
    {
        CAddressBar bar;
        bar.SetAddressText(QStringLiteral("http://page.example/a"));
        // The title is shortened for the drag as DragTitle does, to "Example News".
        bar.SetPageInfo([](QString* a, QString* t) {
            *a = QStringLiteral("http://page.example/a");
            *t = QStringLiteral("Example News - Today's headlines from around the world");
        });
        std::unique_ptr<QMimeData> data(bar.MakeDragData());
        QCOMPARE(data->text(), QStringLiteral("http://page.example/a"));
        QCOMPARE(data->urls(), QList<QUrl>{QUrl(QStringLiteral("http://page.example/a"))});
        // The moz URL bytes are UTF-16, read back two bytes per QChar: the address and the title,
        // split by a newline.
        const QByteArray moz = data->data(QStringLiteral("text/x-moz-url"));
        QCOMPARE(QString(reinterpret_cast<const QChar*>(moz.constData()), moz.size() / 2),
                 QStringLiteral("http://page.example/a\nExample News"));
        // No file group descriptor format is offered.
        QVERIFY(!data->hasFormat(
            QStringLiteral("application/x-qt-windows-mime;value=\"FileGroupDescriptorW\"")));
        // Our own link type is an address drop too.
        QCOMPARE(DroppedAddress(data.get()), QStringLiteral("http://page.example/a"));
    }

    void completion()
    {
        CAddressCompletionIndex index;
        // Two lists of entries; a later entry equal to an earlier one but for case is left out, so
        // the first spelling stays.
        index.SetEntries(
            {QStringLiteral("news.example"), QStringLiteral("HTTP://Typed.example/")},
            {QStringLiteral("http://www.example.com/"), QStringLiteral("https://typed.example/"),
             QStringLiteral("ftp://www.exam.org/"), QStringLiteral("http://typed.example/")});
        QCOMPARE(index.Candidates(QStringLiteral("EXA")),
                 (QStringList{QStringLiteral("http://www.example.com/"),
                              QStringLiteral("ftp://www.exam.org/")}));
        QCOMPARE(index.Candidates(QStringLiteral("typed")),
                 (QStringList{QStringLiteral("HTTP://Typed.example/"),
                              QStringLiteral("https://typed.example/")}));
        QCOMPARE(index.Candidates(QStringLiteral("www.e")),
                 (QStringList{QStringLiteral("http://www.example.com/"),
                              QStringLiteral("ftp://www.exam.org/")}));
        // A text longer than every entry matches nothing, and so does empty text.
        QCOMPARE(index.Candidates(QStringLiteral("http://www.example.com/x")), QStringList());
        QCOMPARE(index.Candidates(QString()), QStringList());
        QCOMPARE(index.Candidates(QStringLiteral("n"), 1),
                 QStringList{QStringLiteral("news.example")});

        CAddressBar bar;
        bar.SetRows({QStringLiteral("alpha.example")});
        bar.EnableAddressAutoComplete(nullptr);
        // The bar's completions come from its rows.
        QCOMPARE(bar.CompletionsFor(QStringLiteral("al")),
                 QStringList{QStringLiteral("alpha.example")});
        bar.AddToAddressList(QStringLiteral("alps.example"));
        // The newly added row comes first, since it tops the list.
        QCOMPARE(bar.CompletionsFor(QStringLiteral("al")),
                 (QStringList{QStringLiteral("alps.example"), QStringLiteral("alpha.example")}));
        // Typing "/" switches the completer to a file system model.
        QTest::keyClicks(bar.Edit(), QStringLiteral("/"));
        QVERIFY(bar.Completer());
        QVERIFY(qobject_cast<QFileSystemModel*>(bar.Completer()->model()));
    }

private:
    // Replaced in each init; the last folder goes when the test object is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

CORVANE_TEST_CLASS(AddressBarTest)
#include "AddressBarTest.moc"
