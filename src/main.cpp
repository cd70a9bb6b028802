#include <QApplication>

#include "app/CorvaneApp.h"
#include "frame/MainFrame.h"
#include "groups/GroupFiles.h"
#include "platform/FilePrompter.h"
#include "view/EngineSchemes.h"
#include "view/ViewRegistrySeeds.h"

int main(int argc, char** argv)
{
    // The engine learns the program's own schemes before it starts.
    RegisterEngineSchemes();
    // Values a new user's registry starts with, before it is first used.
    AddViewRegistrySeeds();
    // The page engine shares one OpenGL context between its views.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setOrganizationName(QStringLiteral("Halvery"));

    // End-to-end tests answer the program's questions from files.
    std::unique_ptr<CFilePrompter> filePrompter;
    const QString promptFolder = qEnvironmentVariable("CORVANE_TEST_PROMPTS");
    if (!promptFolder.isEmpty()) {
        filePrompter = std::make_unique<CFilePrompter>(promptFolder);
        CPrompter::SetCurrent(filePrompter.get());
    }

    CCorvaneApp app;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CGroupFiles> groups;
    app.SetFrameFactory([&] {
        frame = std::make_unique<CMainFrame>();
        groups = std::make_unique<CGroupFiles>(frame.get());
        app.SetGroupStore(groups.get());
        frame->SetGroupStore(groups.get());
        return frame.get();
    });

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (!app.InitInstance(arguments)) {
        return app.ExitCode();
    }
    QApplication::exec();
    return app.ExitInstance();
}
