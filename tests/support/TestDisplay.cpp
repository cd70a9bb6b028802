/*
 * Runs a private Xvfb server and reads a process's windows from it over an XCB connection. Start
 * launches the server, reads the display number it reports, and connects; Windows, ViewableWindows
 * and Close then work through that connection and the root window found at connect time, so they
 * need Start to have run, and Windows and Close return early when it never connected.
 */
#include "TestDisplay.h"

#include <QElapsedTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

CTestDisplay::CTestDisplay() = default;

CTestDisplay::~CTestDisplay()
{
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        // The server gets five seconds to end on SIGTERM before it is killed.
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
}

bool CTestDisplay::Start()
{
    // The server writes the number of the display it took to -displayfd.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x1024x24")});
    if (!m_server.waitForStarted(10000)) {
        qWarning("Xvfb did not start: %s", qPrintable(m_server.errorString()));
        return false;
    }
    QByteArray number;
    QElapsedTimer timer;
    timer.start();
    // Reads until a whole line has arrived, for at most 15 seconds, stopping early if the server
    // exits; the number may come in pieces, so reads are appended.
    while (!number.contains('\n') && timer.elapsed() < 15000 &&
           m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(100);
        number += m_server.readAllStandardOutput();
    }
    bool ok = false;
    // The trimmed line is parsed as a number, e.g. "5\n" gives the name ":5"; a server that exited
    // without writing one fails here.
    const int display = number.trimmed().toInt(&ok);
    if (!ok) {
        qWarning("Xvfb named no display: %s", m_server.readAllStandardError().constData());
        return false;
    }
    m_name = QStringLiteral(":") + QString::number(display);
    m_connection = xcb_connect(m_name.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(m_connection)) {
        qWarning("No connection to the test display %s", qPrintable(m_name));
        return false;
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    return true;
}

quint32 CTestDisplay::Atom(const char* name) const
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr);
    const quint32 atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

QByteArray CTestDisplay::Property(quint32 window, quint32 property, quint32 type) const
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 4096), nullptr);
    QByteArray value;
    if (reply) {
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
        std::free(reply);
    }
    return value;
}

QList<CTestWindow> CTestDisplay::Windows(qint64 pid) const
{
    QList<CTestWindow> windows;
    if (!m_connection) {
        return windows;
    }
    const quint32 pidAtom = Atom("_NET_WM_PID");
    const quint32 nameAtom = Atom("_NET_WM_NAME");
    const quint32 utf8Atom = Atom("UTF8_STRING");
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
    if (!tree) {
        return windows;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        // Only direct children of the root are scanned, and only those with a 4-byte _NET_WM_PID
        // equal to pid are kept.
        const QByteArray owner = Property(children[i], pidAtom, XCB_ATOM_CARDINAL);
        quint32 ownerPid = 0;
        if (owner.size() != int(sizeof ownerPid)) {
            continue;
        }
        std::memcpy(&ownerPid, owner.constData(), sizeof ownerPid);
        if (ownerPid != pid) {
            continue;
        }
        CTestWindow window;
        window.id = children[i];
        window.title = QString::fromUtf8(Property(children[i], nameAtom, utf8Atom));
        // Falls back to the older WM_NAME, read as Latin-1, when _NET_WM_NAME is empty or absent.
        if (window.title.isEmpty()) {
            window.title =
                QString::fromLatin1(Property(children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
        }
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
        window.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        windows.append(window);
    }
    std::free(tree);
    return windows;
}

QList<CTestWindow> CTestDisplay::ViewableWindows(qint64 pid) const
{
    QList<CTestWindow> shown = Windows(pid);
    shown.removeIf([](const CTestWindow& window) { return !window.viewable; });
    return shown;
}

bool CTestDisplay::Close(quint32 window) const
{
    if (!m_connection) {
        return false;
    }
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    // A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW is what a window manager sends for
    // the close box; the program itself decides whether to close.
    message.format = 32;
    message.window = window;
    message.type = Atom("WM_PROTOCOLS");
    message.data.data32[0] = Atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    // An empty event mask delivers the message to the client that created the window; the result
    // only says whether the flush went out, not whether the window closed.
    return xcb_flush(m_connection) > 0;
}
