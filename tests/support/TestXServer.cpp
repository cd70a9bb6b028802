/*
 * Starts a private Xvfb and reads the titles of its mapped top-level windows over XCB. Start
 * launches the server and takes the display number that Xvfb prints on standard output, and every
 * later query depends on that number. WindowTitles opens a fresh XCB connection on each call and
 * closes it before returning. WaitForWindowTitle polls WindowTitles while keeping the test's event
 * loop running. The destructor stops the server.
 */
#include "TestXServer.h"

#include <QElapsedTimer>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// XCB replies are heap buffers the caller must release with free; this owner does that, and a null
// reply stays null.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    // only_if_exists is 1, so an atom the server has never interned comes back as XCB_ATOM_NONE
    // instead of being created.
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, uint16_t(strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A text property of `window`; a null string when it has none.
QString TextProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                     xcb_atom_t type)
{
    if (property == XCB_ATOM_NONE || type == XCB_ATOM_NONE) {
        return {};
    }
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, 0, 4096), nullptr),
        &std::free);
    // An absent property comes back with type NONE, so the type check also covers "no such
    // property"; format 8 demands byte-sized items. The length of 4096 is counted in 32-bit units,
    // so longer values are cut.
    if (!reply || reply->type != type || reply->format != 8) {
        return {};
    }
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    // STRING properties are Latin-1, and the UTF8_STRING ones are decoded as UTF-8.
    return type == XCB_ATOM_STRING ? QString::fromLatin1(bytes, length)
                                   : QString::fromUtf8(bytes, length);
}

}  // namespace

// Terminate asks politely; kill follows only if Xvfb has not exited within five seconds.
CTestXServer::~CTestXServer()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
}

bool CTestXServer::Start()
{
    // Xvfb writes the display number it chose to the descriptor given.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    // -noreset keeps the server from resetting each time its last client disconnects, which
    // WindowTitles does on every call.
    m_server.start(
        QStringLiteral("Xvfb"),
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
         QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
         QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!m_server.waitForStarted(5000)) {
        return false;
    }
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    // Waits at most ten seconds for the line with the number, and stops early if Xvfb exits.
    while (!output.contains('\n') && timer.elapsed() < 10000 &&
           m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(100);
        output += m_server.readAllStandardOutput();
    }
    bool ok = false;
    // Empty or partial output fails toInt, so a server that died without reporting gives false
    // here.
    const int number = output.trimmed().toInt(&ok);
    if (!ok) {
        qWarning("Xvfb reported no display: %s", m_server.readAllStandardError().constData());
        return false;
    }
    m_display = QStringLiteral(":") + QString::number(number);
    return true;
}

QStringList CTestXServer::WindowTitles() const
{
    QStringList titles;
    if (m_display.isEmpty()) {
        return titles;
    }
    // xcb_connect returns a connection object even on failure, which must still be disconnected.
    xcb_connection_t* connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return titles;
    }
    const xcb_atom_t netWmName = Atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    // Only the first screen's root is searched, and only its direct children.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const ReplyPtr<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(
                    connection, xcb_get_window_attributes(connection, children[i]), nullptr),
                &std::free);
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
                continue;
            }
            QString title = TextProperty(connection, children[i], netWmName, utf8);
            // A null title means the UTF-8 name was missing, so the Latin-1 WM_NAME is tried next.
            if (title.isNull()) {
                title = TextProperty(connection, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
            }
            if (!title.isNull()) {
                titles.append(title);
            }
        }
    }
    xcb_disconnect(connection);
    return titles;
}

bool CTestXServer::WaitForWindowTitle(const QString& title, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    // The match is exact, and qWait lets events run between polls 100 ms apart.
    while (timer.elapsed() < timeoutMs) {
        if (WindowTitles().contains(title)) {
            return true;
        }
        QTest::qWait(100);
    }
    qWarning("No window titled \"%s\"; the windows: %s", qPrintable(title),
             qPrintable(WindowTitles().join(QStringLiteral(" | "))));
    return false;
}
