#pragma once

// A private X display for end-to-end tests that need what a desktop sees of
// the program's windows: an Xvfb server of its own (display number chosen by
// the server), and the windows of a process as a task bar reads them, with
// the close box's request (WM_DELETE_WINDOW).
//
//     CTestDisplay display;
//     QVERIFY(display.Start());
//     program.UseDisplay(display.Name());
//     ... display.Windows(program.ProcessId()) ...

#include <QList>
#include <QProcess>
#include <QString>

struct xcb_connection_t;

struct CTestWindow
{
    quint32 id = 0;
    QString title;
    bool viewable = false;  // mapped, as a shown window is
};

class CTestDisplay
{
public:
    CTestDisplay();
    ~CTestDisplay();
    CTestDisplay(const CTestDisplay&) = delete;
    CTestDisplay& operator=(const CTestDisplay&) = delete;

    // Starts the server and connects to it; false when either failed.
    bool Start();
    // ":<number>", for DISPLAY.
    QString Name() const { return m_name; }

    // The top-level windows that process made (_NET_WM_PID), shown or not.
    QList<CTestWindow> Windows(qint64 pid) const;
    // The shown ones among them.
    QList<CTestWindow> ViewableWindows(qint64 pid) const;
    // Asks the window to close, as its close box does.
    bool Close(quint32 window) const;

private:
    quint32 Atom(const char* name) const;
    QByteArray Property(quint32 window, quint32 property, quint32 type) const;

    QProcess m_server;
    QString m_name;
    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
};
