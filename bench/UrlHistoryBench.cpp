// The history store on a large history: adding a visit runs on the UI
// thread at every navigation, and the history views list every row.

#include <QFile>

#include "Bench.h"
#include "view/UrlHistory.h"

namespace {

constexpr int kRows = 100000;

CUrlHistory& History()
{
    static CUrlHistory* history = nullptr;
    if (!history) {
        const QString path = BenchFolder() + QStringLiteral("urlhistory-bench.db");
        QFile::remove(path);
        history = new CUrlHistory(path);
        for (int i = 0; i < kRows; ++i) {
            history->AddUrl(
                QStringLiteral("http://site%1.example/page/%2.html").arg(i % 997).arg(i));
        }
    }
    return *history;
}

int g_next = 0;

CBenchRegistrar addUrl(
    {QStringLiteral("CUrlHistory::AddUrl on 100000 rows"), 1, [] { History(); },
     [] { History().AddUrl(QStringLiteral("http://new.example/visit/%1").arg(g_next++)); }, 200});

CBenchRegistrar enumUrls({QStringLiteral("CUrlHistory::EnumUrls of 100000 rows"), 200,
                          [] { History(); },
                          [] {
                              volatile auto n = History().EnumUrls().size();
                              (void)n;
                          },
                          5});

}  // namespace
