#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    // The page engine shares one OpenGL context between its views.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvane"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Corvane"));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
