#pragma once

// A private X server (Xvfb) for end-to-end tests that look at the program's
// windows from outside, as a desktop's task bar does: the titles of the
// mapped top-level windows, read from the server.
//
//     CTestXServer x;
//     QVERIFY(x.Start());
//     program.ShowOnDisplay(x.Display());
//     ... x.WindowTitles() ...

#include <QProcess>
#include <QString>
#include <QStringList>

class CTestXServer
{
public:
    CTestXServer() = default;
    ~CTestXServer();
    CTestXServer(const CTestXServer&) = delete;
    CTestXServer& operator=(const CTestXServer&) = delete;

    // Starts Xvfb on a display number it picks itself; false when it did not
    // come up within a few seconds.
    bool Start();
    // ":<number>", for DISPLAY.
    QString Display() const { return m_display; }
    // The title of every mapped top-level window: its _NET_WM_NAME (UTF-8),
    // else its WM_NAME.
    QStringList WindowTitles() const;
    // Waits until a mapped top-level window has exactly that title.
    bool WaitForWindowTitle(const QString& title, int timeoutMs = 20000) const;

private:
    QProcess m_server;
    QString m_display;
};
