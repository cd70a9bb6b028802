// Form data: reading a 1 MiB form data file, deciding the fill of 2000
// elements against 10 000 active entries, and a fill-all round trip on a
// 2000-field page in the real engine (a local file; nothing leaves the machine).

#include <QUrl>
#include <QWidget>

#include <unistd.h>
#include <cstdlib>
#include <memory>
#include <optional>

#include "Bench.h"
#include "EngineWait.h"
#include "forms/formdata/FormData.h"
#include "forms/formdata/FormElements.h"
#include "forms/formdata/FormPage.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"
#include "view/BrowserControl.h"

namespace {

QString BigFilePath()
{
    return BenchFolder() + QStringLiteral("big.fmd");
}

void WriteBigFile()
{
    CFormDataList list;
    int i = 0;
    // The whole list is serialized again after each batch of 1,000 entries, so the file ends up at
    // least 1 MiB and exceeds it by less than one batch.
    while (FormDataFileText(list).size() < 1024 * 1024) {
        for (int k = 0; k < 1000; ++k, ++i) {
            // Every tenth entry has a two-line value under one name; the rest have a one-line
            // value under two names, so reading covers both shapes.
            if (i % 10 == 0) {
                list.Append({QStringLiteral("line one %1\nline two").arg(i),
                             {QStringLiteral("note%1").arg(i)}});
            } else {
                list.Append({QStringLiteral("value number %1").arg(i),
                             {QStringLiteral("field%1").arg(i), QStringLiteral("alias%1").arg(i)}});
            }
        }
    }
    if (!WriteFormDataFile(BigFilePath(), list)) {
        BenchFail(QStringLiteral("the form data file could not be written"));
    }
}

// Target 20 ms per read over 20 runs; a result of zero or below is taken to mean nothing was read.
CBenchRegistrar readBig({QStringLiteral("ReadFormDataFile 1 MiB"), 20, WriteBigFile,
                         [] {
                             CFormDataList list;
                             if (ReadFormDataFile(BigFilePath(), list) <= 0) {
                                 BenchFail(QStringLiteral("nothing was read"));
                             }
                         },
                         20});

// Holds the inputs built once in set-up, so the timed body measures only `FillActions`.
struct CDecide
{
    CFormDataList data;
    QList<CFormElement> elements;
};
CDecide* g_decide = nullptr;

void SetUpDecide()
{
    g_decide = new CDecide;
    // There are 10,000 entries, each pairing value `v<i>` with name `f<i>`, for i from 0 to 9,999.
    for (int i = 0; i < 10000; ++i) {
        g_decide->data.Append({QStringLiteral("v%1").arg(i), {QStringLiteral("f%1").arg(i)}});
    }
    for (int i = 0; i < 2000; ++i) {
        CFormElement element;
        element.index = i;
        // Every seventh element is a select and every fifth a checkbox; indexes such as 0 and 35
        // are both.
        element.tag = i % 7 == 0 ? QStringLiteral("select") : QStringLiteral("input");
        element.type = i % 5 == 0 ? QStringLiteral("checkbox") : QStringLiteral("text");
        // Names step by five, f0 through f9995 (for i = 1999), so every element's name has an
        // entry among the 10,000.
        element.name = QStringLiteral("f%1").arg(i * 5);
        element.hasValueAttribute = true;
        element.valueAttribute = QStringLiteral("v%1").arg(i * 5);
        if (element.tag == QLatin1String("select")) {
            // Each select gets five options, o0 to o4, none of them selected.
            for (int o = 0; o < 5; ++o) {
                element.options.append({QStringLiteral("o%1").arg(o), false});
            }
        }
        g_decide->elements.append(element);
    }
}

CBenchRegistrar decide({QStringLiteral("FillActions 2000 elements, 10000 entries"), 5, SetUpDecide,
                        [] {
                            // One action is expected per element, so anything other than 2,000
                            // counts as a failure.
                            if (FillActions(g_decide->elements, g_decide->data, false).size() !=
                                2000) {
                                BenchFail(QStringLiteral("not every element was decided"));
                            }
                        },
                        50});

// Keeps the page host, its browser control, the entries to fill and a round counter across timed
// runs.
struct CRoundTrip
{
    std::unique_ptr<QWidget> owner;
    CBrowserControl* control = nullptr;
    CFormDataList data;
    int round = 0;
};
CRoundTrip* g_trip = nullptr;

void SetUpRoundTrip()
{
    // The engine's sandbox cannot run as root, so it is turned off only when the effective user id
    // is 0.
    if (geteuid() == 0) {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    }
    // The final argument 0 keeps any value already in the environment; both variables must be set
    // before the engine starts.
    setenv("QTWEBENGINE_CHROMIUM_FLAGS",
           "--disable-background-networking --disable-component-update --disable-gpu", 0);
    CRegistry::SetInstanceFolder(BenchFolder() + QStringLiteral("registry"));
    g_trip = new CRoundTrip;
    QString page = QStringLiteral("<html><body><form>");
    for (int i = 0; i < 2000; ++i) {
        // There are 2,000 unnamed-form inputs, f0 to f1999, one for each entry added below.
        page += QStringLiteral("<input name=\"f%1\">").arg(i);
    }
    page += QStringLiteral("</form></body></html>");
    const QString path = BenchFolder() + QStringLiteral("fields.html");
    if (!WriteTextFile8(path, page)) {
        BenchFail(QStringLiteral("the page could not be written"));
        return;
    }
    for (int i = 0; i < 2000; ++i) {
        g_trip->data.Append({QStringLiteral("v%1").arg(i), {QStringLiteral("f%1").arg(i)}});
    }
    g_trip->owner = std::make_unique<QWidget>();
    g_trip->owner->resize(800, 600);
    // The control is created inside a shown 800 x 600 widget, so the page loads in a visible view.
    g_trip->owner->show();
    g_trip->control = CreateBrowserControl(g_trip->owner.get());
    g_trip->control->Navigate(QUrl::fromLocalFile(path).toString());
    auto count = std::make_shared<int>(0);
    // Each poll asks the page how many elements its first form has; loading counts as done only
    // when the answer is 2,000.
    const bool loaded = WaitUntil([count] {
        // The answer lives in shared storage, so a script result that arrives after the 5,000 ms
        // inner wait still writes into memory that exists.
        auto answer = std::make_shared<std::optional<int>>();
        g_trip->control->RunScript(
            QStringLiteral("document.forms.length?document.forms[0].elements.length:0"),
            QStringLiteral("javascript"), EScriptWorld::Main,
            [answer](const QVariant& value) { *answer = value.toInt(); });
        WaitUntil([answer] { return answer->has_value(); }, 5000);
        *count = answer->value_or(0);
        return *count == 2000;
    });
    if (!loaded) {
        BenchFail(QStringLiteral("the page did not load"));
    }
}

CBenchRegistrar roundTrip(
    {QStringLiteral("Fill all forms, 2000-field page (engine)"), 100, SetUpRoundTrip,
     [] {
         // Each round stores other values, so every field changes.
         CFormDataList data;
         // Values get the round number appended, so "v0" becomes "v01" in round 1 and "v02" in
         // round 2; every field differs from the previous run.
         const int round = ++g_trip->round;
         for (const CFormEntry& entry : g_trip->data.Entries()) {
             data.Append({entry.value + QString::number(round), entry.names});
         }
         auto changed = std::make_shared<std::optional<int>>();
         FillAllForms(g_trip->control, data, false, [changed](int count) { *changed = count; });
         WaitUntil([changed] { return changed->has_value(); }, 10000);
         // If no count arrived within 10,000 ms, -1 is reported, which can never equal 2,000.
         if (changed->value_or(-1) != 2000) {
             BenchFail(QStringLiteral("the fill changed %1 fields").arg(changed->value_or(-1)));
         }
     },
     20});

}  // namespace
