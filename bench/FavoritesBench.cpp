// Benchmark of the folder listing every favorites menu, bar and tree runs:
// 10,000 shortcuts and 50 subfolders, with an order file naming 5,000 of them
// in shuffled order plus 500 names that match nothing.

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>

#include "Bench.h"
#include "favorites/MenuOrder.h"
#include "platform/FileUtil.h"

namespace {

QString FavoritesFolder()
{
    // The trailing slash lets file names be appended directly; the set-up and the timed body both
    // use this path.
    return BenchFolder() + QStringLiteral("favorites/");
}

void MakeFavorites()
{
    const QString folder = FavoritesFolder();
    // The folder ends up holding 10,000 `.url` files and 50 subfolders, which is where the
    // expected count of 10,050 listed items comes from.
    if (!QDir().mkpath(folder)) {
        BenchFail(QStringLiteral("cannot make ") + folder);
        return;
    }
    QStringList names;
    const QByteArray shortcut = "[InternetShortcut]\r\nURL=http://example.com/\r\n";
    for (int i = 0; i < 10000; ++i) {
        const QString name = QStringLiteral("Favorite %1.url").arg(i);
        QFile file(folder + name);
        // A short write counts as a failure, so the listing never runs over partly written
        // shortcuts.
        if (!file.open(QIODevice::WriteOnly) || file.write(shortcut) != shortcut.size()) {
            BenchFail(QStringLiteral("cannot write ") + file.fileName());
            return;
        }
        names << name;
    }
    for (int i = 0; i < 50; ++i) {
        QDir().mkpath(folder + QStringLiteral("Folder %1").arg(i));
    }
    // The fixed seed gives the same shuffle and the same inserted positions on every run, so
    // results stay comparable.
    QRandomGenerator random(17);
    std::shuffle(names.begin(), names.end(), random);
    QStringList order = names.mid(0, 5000);
    for (int i = 0; i < 500; ++i) {
        // `bounded(size)` picks an index from 0 to size - 1, so each of the 500 unknown names
        // lands among the 5,000 real ones; the list grows from 5,000 to 5,500 entries.
        order.insert(random.bounded(static_cast<int>(order.size())),
                     QStringLiteral("Gone %1.url").arg(i));
    }
    // Any order file already in the folder is removed before the new one is written.
    QFile::remove(folder + QStringLiteral("MenuOrderW.ini"));
    if (!WriteMenuOrder(folder, order)) {
        BenchFail(QStringLiteral("cannot write the order file"));
        return;
    }
    // Warm the cache, and check the listing is whole.
    if (ListFolder(folder).size() != 10050) {
        // The check needs exactly 10,050 items, so the 500 order names that match no file must not
        // show up in the listing.
        BenchFail(QStringLiteral("the listing is not whole"));
    }
}

CBenchRegistrar listFolder({QStringLiteral("Favorites: list 10,000 shortcuts + 50 folders, "
                                           "5,500-line order file"),
                            50, MakeFavorites,
                            [] {
                                const QStringList items = ListFolder(FavoritesFolder());
                                // The count is checked on every timed run, so a listing that drops
                                // or adds entries is reported as FAILED rather than as a fast
                                // time.
                                if (items.size() != 10050) {
                                    BenchFail(QStringLiteral("the listing is not whole"));
                                }
                            },
                            30});

}  // namespace
