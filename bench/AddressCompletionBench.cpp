// Completion while typing, as the user meets it: 1,000 typed addresses and a
// history of 100,000 addresses. The first keystroke in a new address box and
// the opening of the Open dialog include whatever the completer reads before
// it can answer; the later keystrokes are a narrow and the broadest prefix.
// Each keystroke is a real key event, so the completer's own work counts.

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>

#include <memory>
#include <vector>

#include "Bench.h"
#include "address/AddressBar.h"
#include "address/OpenDialog.h"
#include "address/TypedAddresses.h"
#include "platform/Registry.h"
#include "view/UrlHistory.h"

namespace {

constexpr int kFirstKeystrokeRuns = 5;

QStringList TypedEntries()
{
    QStringList typed;
    for (int i = 0; i < 1000; ++i) {
        typed.append(QStringLiteral("www.typed%1.example/path/%2").arg(i).arg(i * 7));
    }
    return typed;
}

CUrlHistory& History()
{
    static CUrlHistory* history = nullptr;
    if (!history) {
        // The boxes read the typed addresses' registry key: keep it here.
        CRegistry::SetInstanceFolder(BenchFolder() + QStringLiteral("registry"));
        SaveTypedAddresses(CRegistry::Instance(), TypedEntries());
        static const char* const kSchemes[] = {"http://", "https://", "http://www."};
        const QString path = BenchFolder() + QStringLiteral("completion-history.db");
        QFile::remove(path);
        history = new CUrlHistory(path);
        for (int i = 0; i < 100000; ++i) {
            history->AddUrl(QStringLiteral("%1site%2.example/articles/%3.html")
                                .arg(QLatin1String(kSchemes[i % 3]))
                                .arg(i % 5000)
                                .arg(i));
        }
    }
    return *history;
}

// Types one character at the end of the field, as a key press does.
void TypeKey(QLineEdit* edit, QChar character)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
    QApplication::sendEvent(edit, &press);
}

// The boxes are widgets: they go before the application does.
void DropBars();

std::unique_ptr<CAddressBar> NewBar()
{
    static const bool dropAtExit = [] {
        qAddPostRoutine(DropBars);
        return true;
    }();
    Q_UNUSED(dropAtExit);
    CUrlHistory& history = History();
    auto bar = std::make_unique<CAddressBar>();
    bar->SetRows(TypedEntries());
    bar->EnableAddressAutoComplete(&history);
    return bar;
}

std::vector<std::unique_ptr<CAddressBar>> g_freshBars;
std::vector<std::unique_ptr<CAddressBar>> g_usedBars;  // destroyed untimed
std::unique_ptr<CAddressBar> g_bar;
volatile qsizetype g_sink = 0;

void DropBars()
{
    g_freshBars.clear();
    g_usedBars.clear();
    g_bar.reset();
}

CBenchRegistrar firstKeystroke(
    {QStringLiteral("Address box: first keystroke (\"s\"), 1,000 typed + 100,000 history"), 20,
     [] {
         for (int i = 0; i < kFirstKeystrokeRuns; ++i) {
             g_freshBars.push_back(NewBar());
         }
     },
     [] {
         g_usedBars.push_back(std::move(g_freshBars.back()));
         g_freshBars.pop_back();
         TypeKey(g_usedBars.back()->Edit(), u's');
         g_sink = g_usedBars.back()->Edit()->text().size();
     },
     kFirstKeystrokeRuns});

CBenchRegistrar narrowKeystroke({QStringLiteral("Address box: later keystroke (\"site42\")"), 20,
                                 [] {
                                     g_bar = NewBar();
                                     TypeKey(g_bar->Edit(), u's');
                                 },
                                 [] {
                                     g_bar->Edit()->setText(QStringLiteral("site4"));
                                     TypeKey(g_bar->Edit(), u'2');
                                 },
                                 200});

CBenchRegistrar broadKeystroke(
    {QStringLiteral("Address box: later keystroke (\"s\", all history matches)"), 20,
     [] {
         g_bar = NewBar();
         TypeKey(g_bar->Edit(), u's');
     },
     [] {
         g_bar->Edit()->clear();
         TypeKey(g_bar->Edit(), u's');
     },
     50});

CBenchRegistrar openDialog({QStringLiteral("Open dialog: opening and first keystroke (\"s\")"), 50,
                            [] { History(); },
                            [] {
                                COpenDialog dialog(nullptr, &History());
                                TypeKey(dialog.AddressBox()->lineEdit(), u's');
                                g_sink = dialog.Text().size();
                            },
                            kFirstKeystrokeRuns});

}  // namespace
