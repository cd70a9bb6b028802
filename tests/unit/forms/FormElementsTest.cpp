// The element rules of saving and filling, and the texts pages hand back.

#include <QJSEngine>
#include <QTest>

#include "CorvaneTest.h"
#include "forms/FormText.h"
#include "forms/formdata/FormElements.h"
#include "forms/formdata/FormPage.h"

// Registers both types with Qt's meta-type system, which QTest::addColumn and QFETCH need before
// they can hold them as row data.
Q_DECLARE_METATYPE(CFormElement)
Q_DECLARE_METATYPE(QList<CFormPair>)

namespace {

// Builds a bare "input" element whose value is not flagged as coming from a value attribute, so
// hasValueAttribute keeps its default.
CFormElement Input(const QString& type, const QString& name, const QString& value = {})
{
    CFormElement element;
    element.tag = QStringLiteral("input");
    element.type = type;
    element.name = name;
    element.value = value;
    return element;
}

// Check-box and radio elements carry a value attribute equal to their value; rows that need a box
// without one build it with Input instead.
CFormElement Box(const QString& type, const QString& name, const QString& valueAttribute,
                 bool checked)
{
    CFormElement element = Input(type, name, valueAttribute);
    element.hasValueAttribute = true;
    element.valueAttribute = valueAttribute;
    element.checked = checked;
    return element;
}

// The type is always "select-multiple" here, whatever the options; each option pairs its text with
// whether it is selected.
CFormElement Select(const QString& name, const QList<CFormOption>& options)
{
    CFormElement element;
    element.tag = QStringLiteral("select");
    element.type = QStringLiteral("select-multiple");
    element.name = name;
    element.options = options;
    return element;
}

// Entries are appended in the given order, which matters because the first entry holding a name is
// the one that fills it.
CFormDataList DataOf(const QList<CFormEntry>& entries)
{
    CFormDataList list;
    for (const CFormEntry& entry : entries) {
        list.Append(entry);
    }
    return list;
}

// The actions of `elements` (indexed in order) as short texts: "0 value=x",
// "1 check", "2 select=TF".
QStringList Describe(QList<CFormElement> elements, const CFormDataList& data, bool skipPasswords)
{
    // The helpers leave index at its default, so each element's position is written here and the
    // action indexes in the texts name places in the row's list.
    for (int i = 0; i < elements.size(); ++i) {
        elements[i].index = i;
    }
    QStringList texts;
    // Only elements that FillActions decides to change get an action; rows whose element already
    // matches or must be left alone expect no text for it.
    for (const CFillAction& action : FillActions(elements, data, skipPasswords)) {
        QString text = QString::number(action.index) + QLatin1Char(' ');
        switch (action.what) {
            case CFillAction::EWhat::SetValue:
                text += QStringLiteral("value=") + action.value;
                break;
            case CFillAction::EWhat::Check:
                text += QStringLiteral("check");
                break;
            case CFillAction::EWhat::Select:
                text += QStringLiteral("select=");
                // A select action carries one flag per option, in option order; four options with
                // the first two chosen read "TTFF".
                for (bool selected : action.selected) {
                    text += QLatin1Char(selected ? 'T' : 'F');
                }
                break;
        }
        texts << text;
    }
    return texts;
}

}  // namespace

class FormElementsTest : public QObject
{
    Q_OBJECT
private slots:
    // Rows give, per element, whether SaveValueOf saves it and the saved text; the text is only
    // checked when the element saves.
    void saveValues_data()
    {
        QTest::addColumn<CFormElement>("element");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<QString>("value");

        QTest::newRow("text") << Input("text", "u", "john") << true << "john";
        QTest::newRow("password") << Input("password", "p", "pw") << true << "pw";
        QTest::newRow("email") << Input("email", "e", "a@b") << true << "a@b";
        // A type the rules do not know is saved like plain text.
        QTest::newRow("unknown type") << Input("colour-ish", "c", "v") << true << "v";
        QTest::newRow("file") << Input("file", "f", "C:\\fakepath\\a.txt") << true
                              << "C:\\fakepath\\a.txt";
        // An element with an empty name is never saved, even with a value.
        QTest::newRow("no name") << Input("text", "", "x") << false << "";
        QTest::newRow("hidden") << Input("hidden", "h", "x") << false << "";
        QTest::newRow("submit") << Input("submit", "s", "Go") << false << "";
        QTest::newRow("checked box") << Box("checkbox", "c", "x", true) << true << "x";
        // A check box is saved only while checked; unchecked it yields false.
        QTest::newRow("unchecked box") << Box("checkbox", "c", "x", false) << false << "";
        // Without a value attribute the box holds "on" as its value, and that is what a checked
        // box saves.
        CFormElement bare = Input("checkbox", "c", "on");
        bare.checked = true;
        QTest::newRow("box without value attribute") << bare << true << "on";
        QTest::newRow("checked radio") << Box("radio", "r", "yes", true) << true << "yes";
        // Selected option texts are joined with "|" in option order; "Re" is left out because it
        // is not selected, not because it prefixes "Red".
        QTest::newRow("select, two selected")
            << Select("s", {{"Red", true}, {"Blue", true}, {"Re", false}}) << true << "Red|Blue";
        // A select with nothing chosen still saves, with an empty value.
        QTest::newRow("select, none selected") << Select("s", {{"Red", false}}) << true << "";
        CFormElement area;
        area.tag = "textarea";
        area.type = "textarea";
        area.name = "t";
        area.value = "a\nb";
        QTest::newRow("text area") << area << true << "a\nb";
        CFormElement button;
        button.tag = "button";
        button.type = "submit";
        button.name = "b";
        // A button element is not saved, even though it has a name.
        QTest::newRow("button element") << button << false << "";
    }
    void saveValues()
    {
        QFETCH(CFormElement, element);
        QFETCH(bool, saves);
        QFETCH(QString, value);
        QString saved;
        QCOMPARE(SaveValueOf(element, &saved), saves);
        if (saves) {
            QCOMPARE(saved, value);
        }
    }

    void savedFieldsSkipNamesTheFormatCannotHold()
    {
        // Names holding "," or "=" are dropped ("a,b" and "x=y"); the rest keep their order and a
        // password field is marked secret.
        const QList<CSavedField> fields =
            SavedFields({Input("text", "a,b", "1"), Input("password", "pw", "2"),
                         Input("text", "x=y", "3"), Input("text", "ok", "4")});
        QCOMPARE(fields.size(), 2);
        QCOMPARE(fields.at(0).name, QStringLiteral("pw"));
        QVERIFY(fields.at(0).secret);
        QCOMPARE(fields.at(1).name, QStringLiteral("ok"));
        QVERIFY(!fields.at(1).secret);
    }

    void fillActions_data()
    {
        QTest::addColumn<QList<CFormElement>>("elements");
        QTest::addColumn<QList<CFormEntry>>("data");
        QTest::addColumn<bool>("skipPasswords");
        QTest::addColumn<QStringList>("actions");

        // The stored text "Red|Blue" is split at "|" and matched against whole option texts: Red
        // and Blue become selected, while "Re" and "Green", selected before, are cleared, giving
        // TTFF.
        QTest::newRow("select by whole option texts")
            << QList<CFormElement>{Select(
                   "s", {{"Red", false}, {"Blue", false}, {"Re", true}, {"Green", true}})}
            << QList<CFormEntry>{{"Red|Blue", {"s"}}} << false << QStringList{"0 select=TTFF"};
        // Radio values compare case by case: "yes" checks only the first radio, not the one whose
        // value is "Yes".
        QTest::newRow("radio value matches exactly")
            << QList<CFormElement>{Box("radio", "r", "yes", false), Box("radio", "r", "Yes", false)}
            << QList<CFormEntry>{{"yes", {"r"}}} << false << QStringList{"0 check"};
        // When the stored value differs from a checked box's value, no action is produced, so the
        // box stays checked.
        QTest::newRow("a box is never cleared")
            << QList<CFormElement>{Box("checkbox", "c", "x", true)}
            << QList<CFormEntry>{{"y", {"c"}}} << false << QStringList{};
        // Email, an unknown type and password are filled; hidden, submit and file at indexes 2 to
        // 4 get nothing.
        QTest::newRow("text kinds; hidden, submit, file untouched")
            << QList<CFormElement>{Input("email", "n", ""),  Input("weird", "n", ""),
                                   Input("hidden", "n", ""), Input("submit", "n", ""),
                                   Input("file", "n", ""),   Input("password", "n", "")}
            << QList<CFormEntry>{{"v", {"n"}}} << false
            << QStringList{"0 value=v", "1 value=v", "5 value=v"};
        // With skipPasswords set the password entry is ignored, though the data holds a value for
        // it.
        QTest::newRow("filling on load leaves passwords alone")
            << QList<CFormElement>{Input("text", "u", ""), Input("password", "p", "")}
            << QList<CFormEntry>{{"john", {"u"}}, {"pw", {"p"}}} << true
            << QStringList{"0 value=john"};
        // One entry listing two names fills both fields; "other" has no entry and the unnamed
        // field matches nothing.
        QTest::newRow("one entry, two names; unknown and unnamed left alone")
            << QList<CFormElement>{Input("text", "user", ""), Input("text", "login", ""),
                                   Input("text", "other", ""), Input("text", "", "")}
            << QList<CFormEntry>{{"john", {"user", "login"}}} << false
            << QStringList{"0 value=john", "1 value=john"};
        // "n" appears in both entries; the earlier one, whose value is "1", is used.
        QTest::newRow("the first entry holding a name wins")
            << QList<CFormElement>{Input("text", "n", "")}
            << QList<CFormEntry>{{"1", {"a", "n"}}, {"2", {"n"}}} << false
            << QStringList{"0 value=1"};
        // A box without a value attribute matches stored "on" and is checked.
        QTest::newRow("box without value attribute stands for on")
            << QList<CFormElement>{Input("checkbox", "c", "on")} << QList<CFormEntry>{{"on", {"c"}}}
            << false << QStringList{"0 check"};
    }
    void fillActions()
    {
        QFETCH(QList<CFormElement>, elements);
        QFETCH(QList<CFormEntry>, data);
        QFETCH(bool, skipPasswords);
        QFETCH(QStringList, actions);
        // The comparison covers order as well as content, so actions must follow element order.
        QCOMPARE(Describe(elements, DataOf(data), skipPasswords), actions);
    }

    void readsTheDescribeAnswer()
    {
        QList<CFormDescription> forms;
        // Text that is not JSON makes the parse fail.
        QVERIFY(!ParseFormDescriptions(QStringLiteral("not json"), &forms));
        // The answer holds one form with index 2: an upper-case input with a mixed-case check-box
        // type and a null valueAttr, then a select whose valueAttr is an empty string.
        QVERIFY(ParseFormDescriptions(
            QStringLiteral(R"([{"index":2,"name":"login","elements":[)"
                           R"({"tag":"INPUT","type":"Checkbox","name":"c","value":"on",)"
                           R"("checked":true,"valueAttr":null},)"
                           R"({"tag":"select","type":"select-one","name":"s","value":"",)"
                           R"("valueAttr":"","options":[{"text":"A","selected":true}]}]}])"),
            &forms));
        QCOMPARE(forms.size(), 1);
        QCOMPARE(forms.at(0).name, QStringLiteral("login"));
        const CFormElement& box = forms.at(0).elements.at(0);
        // Tags are brought to lower case, and the type "Checkbox" is still recognised as a check
        // box.
        QCOMPARE(box.tag, QStringLiteral("input"));
        QCOMPARE(FormElementKind(box), EFormElementKind::CheckBox);
        QVERIFY(box.checked);
        QVERIFY(!box.hasValueAttribute);
        // Each element takes the form number from its form's "index" field, here 2.
        QCOMPARE(box.form, 2);
        const CFormElement& select = forms.at(0).elements.at(1);
        // Element indexes are positions within the form's elements array, so the select, second,
        // gets 1.
        QCOMPARE(select.index, 1);
        QVERIFY(select.hasValueAttribute);
        QCOMPARE(select.options.size(), 1);
        QVERIFY(select.options.at(0).selected);
    }

    // The page scripts over a minimal stand-in document: the describe answer
    // reads back, and the apply script sets, checks and selects, raising the
    // events only for what it changed.
    void pageScriptsDescribeAndApply()
    {
        // The set-up script builds a fake document in the engine: each element answers
        // getAttribute and hasAttribute from its name and attrs, and logs every dispatched event
        // as "name:type:bubbles" into the global events array.
        QJSEngine engine;
        const QJSValue setUp = engine.evaluate(QStringLiteral(R"(
            var events = [];
            function Event(type, init) { this.type = type; this.bubbles = init.bubbles; }
            function element(tag, type, name, value, attrs) {
                return { tagName: tag, type: type, value: value, checked: false,
                         getAttribute: function (a) { return a === 'name' ? name : attrs[a]; },
                         hasAttribute: function (a) { return a in attrs; },
                         dispatchEvent: function (e) { events.push(name + ':' + e.type + ':' + e.bubbles); } };
            }
            var user = element('INPUT', 'text', 'user', '', {});
            var same = element('INPUT', 'text', 'same', 'v', {});
            var box = element('INPUT', 'checkbox', 'c', 'x', { value: 'x' });
            var pick = element('SELECT', 'select-one', 's', '', {});
            pick.options = [{ text: 'A', selected: true }, { text: 'B', selected: false }];
            var form = { tagName: 'FORM', getAttribute: function () { return 'f'; },
                         elements: [user, same, box, pick] };
            [user, same, box, pick].forEach(function (e) { e.parentElement = form; });
            var document = { forms: [form], activeElement: user };
        )"));
        QVERIFY2(!setUp.isError(), qPrintable(setUp.toString()));
        // The focused element, user, sits inside the form, so describing only the active form and
        // describing all forms both give the same single form "f".
        for (bool active : {true, false}) {
            const QJSValue described = engine.evaluate(DescribeFormsScript(active));
            QVERIFY2(described.isString(), qPrintable(described.toString()));
            QList<CFormDescription> forms;
            QVERIFY(ParseFormDescriptions(described.toString(), &forms));
            QCOMPARE(forms.size(), 1);
            QCOMPARE(forms.at(0).name, QStringLiteral("f"));
            QCOMPARE(forms.at(0).elements.size(), 4);
            QCOMPARE(forms.at(0).elements.at(3).options.size(), 2);
        }
        CFormDataList data;
        data.Append({"john", {"user"}});
        data.Append({"v", {"same"}});
        data.Append({"x", {"c"}});
        data.Append({"B", {"s"}});
        QList<CFormDescription> forms;
        QVERIFY(
            ParseFormDescriptions(engine.evaluate(DescribeFormsScript(false)).toString(), &forms));
        // The apply script returns how many elements it changed: user gets "john", the box is
        // checked and pick moves from A to B, while "same" already holds "v", so the count is 3.
        const QJSValue changed =
            engine.evaluate(ApplyFillActionsScript(FillActions(forms.at(0).elements, data, false)));
        QCOMPARE(changed.toInt(), 3);
        QCOMPARE(engine.evaluate(QStringLiteral("user.value")).toString(), QStringLiteral("john"));
        QVERIFY(engine.evaluate(QStringLiteral("box.checked")).toBool());
        QCOMPARE(
            engine.evaluate(QStringLiteral("pick.options[0].selected+','+pick.options[1].selected"))
                .toString(),
            QStringLiteral("false,true"));
        // Each changed element raises input then change, both bubbling, in element order; "same"
        // raises none because it was left as it was.
        QCOMPARE(engine.evaluate(QStringLiteral("events.join(' ')")).toString(),
                 QStringLiteral("user:input:true user:change:true c:input:true c:change:true "
                                "s:input:true s:change:true"));
        // Nothing focused inside a form: no active form.
        engine.evaluate(
            QStringLiteral("document.activeElement = { tagName: 'BODY', parentElement: null };"));
        // With focus on a body that has no parent, the active-only describe finds no form and
        // returns an empty JSON array.
        QCOMPARE(engine.evaluate(DescribeFormsScript(true)).toString(), QStringLiteral("[]"));
    }

    void formDataText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<CFormPair>>("pairs");
        // Empty runs between "&" are skipped, "+" becomes a space and "%21" becomes "!"; "c",
        // which has no "=", yields no pair.
        QTest::newRow("runs, plus, escapes, no equals")
            << "a=1&&b=x+y%21&c" << QList<CFormPair>{{"a", "1"}, {"b", "x y!"}};
        // Only the first "=" splits, so the value keeps "a=b", and the name "n%3Dm" decodes to
        // "n=m"; the leading and trailing "&" add nothing.
        QTest::newRow("first equals splits; names decoded")
            << "&n%3Dm=a=b&" << QList<CFormPair>{{"n=m", "a=b"}};
        // Escapes that are not "%" plus two hex digits are kept as written.
        QTest::newRow("bad escapes stay") << "v=%zz%4%" << QList<CFormPair>{{"v", "%zz%4%"}};
        // "%e9" decodes to the single code point 233 rather than to a UTF-8 byte sequence,
        // "%0D%0A" becomes CR LF, and a raw non-ASCII character passes through unchanged.
        QTest::newRow("codes up to 255, raw text kept")
            << "v=%e9%0D%0A\u5bc6" << QList<CFormPair>{{"v", "\u00e9\r\n\u5bc6"}};
        QTest::newRow("empty") << "" << QList<CFormPair>{};
    }
    void formDataText()
    {
        QFETCH(QString, text);
        QFETCH(QList<CFormPair>, pairs);
        QCOMPARE(ParseFormDataText(text), pairs);
    }

    void encodedSetsDecodeToTheSameText()
    {
        const QList<CFormPair> pairs{{"a&b", "1+1=2 %"}, {"t", "l1\r\nl2\n\u5bc6"}, {"e", ""}};
        // Encoding then parsing must give back every pair exactly, including "&", "+", "=", "%",
        // line breaks, non-ASCII text and an empty value.
        QCOMPARE(ParseFormDataText(EncodeFormDataText(pairs)), pairs);
    }

    void fillLinesQuoteEveryText()
    {
        // Each pair becomes one call line with form number 0 and both texts in double quotes,
        // ending with a newline.
        QCOMPARE(FillFormFieldLines({{"n", "v"}, {"m", "w"}}),
                 QStringLiteral("FillFormField(document,0,\"n\",\"v\");\n"
                                "FillFormField(document,0,\"m\",\"w\");\n"));
        // Evaluated, the lines hand the page exactly the stored texts.
        const QList<CFormPair> pairs{{"x'\"", "');alert(1)//"},
                                     {"n", "</script><script>document.title='x'</script>"},
                                     {"l", "a\r\nb\\\u2028"}};
        QJSEngine engine;
        // The stub FillFormField records each call's form, name and value so the evaluated lines
        // can be read back.
        engine.evaluate(
            QStringLiteral("var got=[];var document={};"
                           "function FillFormField(d,f,n,v){got.push([f,n,v]);}"));
        const QJSValue result = engine.evaluate(FillFormFieldLines(pairs));
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        const QJSValue got = engine.globalObject().property(QStringLiteral("got"));
        QCOMPARE(got.property(QStringLiteral("length")).toInt(), 3);
        for (int i = 0; i < 3; ++i) {
            // For each call the form argument is 0 and name and value equal the stored pair.
            QCOMPARE(got.property(i).property(0).toInt(), 0);
            QCOMPARE(got.property(i).property(1).toString(), pairs.at(i).first);
            QCOMPARE(got.property(i).property(2).toString(), pairs.at(i).second);
        }
    }
};

CORVANE_TEST_CLASS(FormElementsTest)
#include "FormElementsTest.moc"
