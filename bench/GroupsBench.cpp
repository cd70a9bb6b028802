// Benchmarks of the site groups that run on the UI thread: one autosave step
// (collect the open sites, write the snapshot atomically) with 100 sites, and
// a rebuild of the Groups menu over 1,024 groups in 30 folders.

#include <QDir>

#include "Bench.h"
#include "frame/MainFrame.h"
#include "groups/GroupFiles.h"
#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "view/CorvaneView.h"
#include "view/FakeBrowserControl.h"

namespace {

CMainFrame* g_frame = nullptr;
// Both cases share one frame and one group store, built by whichever set-up runs first.
CGroupFiles* g_groups = nullptr;

QString DataFolder()
{
    return BenchFolder() + QStringLiteral("groups-data/");
}

QString AutosavePath()
{
    return DataFolder() + QStringLiteral("autosave.sgp");
}

// One frame over fake pages, its data folder in the bench folder.
void MakeFrame()
{
    if (g_frame) {
        return;
    }
    // A single `mkpath` creates both the data folder and its Groups subfolder.
    if (!QDir().mkpath(DataFolder() + QStringLiteral("Groups"))) {
        BenchFail(QStringLiteral("cannot make ") + DataFolder());
        return;
    }
    // The override is set before the frame is built, so the frame and its group store resolve
    // their data paths into the bench folder.
    SetDataFolderOverride(DataFolder());
    g_frame = new CMainFrame;
    g_frame->SetViewFactory([](CViewHost* host, QWidget* parent) {
        return new CCorvaneView(host, CViewServices(), new CFakeBrowserControl, parent);
    });
    // The group store is parented to the frame and then handed to it through `SetGroupStore`.
    g_groups = new CGroupFiles(g_frame);
    g_frame->SetGroupStore(g_groups);
    g_frame->resize(1000, 700);
    g_frame->show();
}

void MakeHundredSites()
{
    MakeFrame();
    for (int i = 0; i < 100; ++i) {
        CCorvaneView* view = g_frame->CreateNewSite();
        view->NavigateView(QStringLiteral("http://site%1.example/some/page/%2.html?q=%3")
                               .arg(i)
                               .arg(i * 7)
                               .arg(i * 13));
        g_frame->ShowNewSite(view);
    }
}

void AutosaveStep()
{
    if (!g_groups->SaveOpenSites(AutosavePath(), true)) {
        BenchFail(QStringLiteral("the autosave was not written"));
        return;
    }
    QStringList lines;
    // The snapshot is read back on every run; it must hold one line per open site, exactly 100.
    if (!CGroupFiles::ReadGroupLines(AutosavePath(), &lines) || lines.size() != 100) {
        BenchFail(QStringLiteral("the autosave does not hold the 100 sites"));
    }
}

// 30 folders (one nested in another every fifth) sharing 1,024 groups.
void MakeGroups()
{
    // Calls `MakeFrame` itself, so this case also works when a filter selects it alone.
    MakeFrame();
    const QString root = DataFolder() + QStringLiteral("Groups/");
    QStringList folders;
    for (int f = 0; f < 30; ++f) {
        const QString folder =
            (f % 5 == 4 ? folders.constLast() : root) + QStringLiteral("Folder %1/").arg(f);
        if (!QDir().mkpath(folder)) {
            BenchFail(QStringLiteral("cannot make ") + folder);
            return;
        }
        folders << folder;
    }
    for (int g = 0; g < 1024; ++g) {
        // Since 1,024 = 34 * 30 + 4, folders 0 to 3 get 35 groups each and the other 26 get 34.
        const QString path = folders[g % 30] + QStringLiteral("Group %1.sgp").arg(g);
        if (!WriteFileAtomically(path, "http://a.example/\r\nhttp://b.example/\r\n")) {
            BenchFail(QStringLiteral("cannot write ") + path);
            return;
        }
    }
}

void RebuildGroupsMenu()
{
    g_frame->BuildGroupsMenu();
    // A rebuild passes only if the menu lists all 1,024 group paths and reports no files left out.
    if (g_frame->GroupItems().Paths().size() != 1024 || g_frame->GroupItems().LeftFilesOut()) {
        BenchFail(QStringLiteral("the menu does not hold the 1,024 groups"));
    }
}

CBenchRegistrar autosave({QStringLiteral("Autosave step, 100 sites"), 10, MakeHundredSites,
                          AutosaveStep, 100});
CBenchRegistrar groupsMenu({QStringLiteral("Groups menu rebuild, 1,024 groups in 30 folders"), 50,
                            MakeGroups, RebuildGroupsMenu, 30});

}  // namespace
