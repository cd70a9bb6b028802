// The address box's completion: the candidates for one keystroke over 1,000
// typed addresses and 100,000 history addresses, for a narrow and for the
// broadest prefix, and the cost of building the index once per list.

#include "Bench.h"
#include "address/AddressCompletion.h"

namespace {

QStringList TypedEntries()
{
    QStringList typed;
    for (int i = 0; i < 1000; ++i) {
        typed.append(QStringLiteral("www.typed%1.example/path/%2").arg(i).arg(i * 7));
    }
    return typed;
}

QStringList HistoryEntries()
{
    static const char* const kSchemes[] = {"http://", "https://", "http://www."};
    QStringList history;
    for (int i = 0; i < 100000; ++i) {
        history.append(QStringLiteral("%1site%2.example/articles/%3.html")
                           .arg(QLatin1String(kSchemes[i % 3]))
                           .arg(i % 5000)
                           .arg(i));
    }
    return history;
}

CAddressCompletionIndex& Index()
{
    static CAddressCompletionIndex index;
    return index;
}

volatile qsizetype g_sink = 0;

CBenchRegistrar buildIndex({QStringLiteral("Address completion: index of 1,000 typed + 100,000 "
                                           "history addresses"),
                            1500,
                            {},
                            [] {
                                CAddressCompletionIndex index;
                                index.SetEntries(TypedEntries(), HistoryEntries());
                                g_sink = index.Size();
                            },
                            3});

CBenchRegistrar narrowKeystroke(
    {QStringLiteral("Address completion: one keystroke (\"site42\")"), 20,
     [] { Index().SetEntries(TypedEntries(), HistoryEntries()); },
     [] { g_sink = Index().Candidates(QStringLiteral("site42")).size(); }, 200});

CBenchRegistrar broadKeystroke({QStringLiteral("Address completion: one keystroke (\"s\", every "
                                               "history address matches)"),
                                20, [] { Index().SetEntries(TypedEntries(), HistoryEntries()); },
                                [] { g_sink = Index().Candidates(QStringLiteral("s")).size(); },
                                50});

}  // namespace
