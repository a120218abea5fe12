/*
 * Runs a private X display and drives windows on it through XCB. The server object starts Xvfb,
 * learns the display number from its standard output and stops it on destruction; the desk object
 * connects to a display and keeps that connection and the root window for its later calls. Window
 * lookups are round trips repeated until a deadline, while close requests and pings are client
 * messages to the window. Ping answers arrive as root window events, so the constructor selects
 * those events first. After a failed connect the connection stays null: check isConnected() before
 * other calls.
 */
#include "X11Desk.h"

#include <QDeadlineTimer>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

using namespace std::chrono_literals;

namespace {

// XCB allocates replies and events with malloc, so they are released with free, not delete. A null
// reply, which stands for an error, is simply not freed.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T* raw) {
    return Reply<T>(raw, &std::free);
}

} // namespace

XvfbServer::~XvfbServer() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    // A polite stop first, so that Xvfb can remove its lock and socket; only after 3 s is it
    // killed. The last wait collects a killed process before QProcess is destroyed.
    m_process.terminate();
    if (!m_process.waitForFinished(3000))
        m_process.kill();
    m_process.waitForFinished(1000);
}

bool XvfbServer::start() {
    // -displayfd: Xvfb picks a free display itself and writes its number once it listens.
    m_process.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                     QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                     QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_process.waitForStarted(5000))
        return false;
    QByteArray number;
    const QDeadlineTimer deadline(10000);
    // The number may come in pieces, so the output is gathered until its newline: "9" and then
    // "9\n" give ":99". Waiting in 100 ms slices lets the loop notice an Xvfb that has exited
    // before the 10 s are over.
    while (!number.contains('\n') && !deadline.hasExpired() &&
           m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(100);
        number += m_process.readAllStandardOutput();
    }
    if (!number.contains('\n'))
        return false;
    m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    return true;
}

X11Desk::X11Desk(const QString& display) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
    // xcb_connect returns an object even when it fails, and that object must be disconnected too.
    // m_connection is set only after this check, so the destructor does not release it twice.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // The display name may select a screen other than the first; the roots are a list that can
    // only be walked, so screen 1 takes one step.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    // A program answers a ping by sending it back to the root window for those who redirect
    // its substructure (the window manager) and, depending on the toolkit, for those who
    // watch its structure (Qt) or its substructure. Redirecting is a window manager's right
    // alone; watching both suffices.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
}

X11Desk::~X11Desk() {
    if (m_connection)
        xcb_disconnect(m_connection);
}

std::uint32_t X11Desk::atom(const char* name) {
    // The 0 (only_if_exists) makes the server create an unknown atom, so XCB_ATOM_NONE comes back
    // only when the request fails.
    auto answer = reply(xcb_intern_atom_reply(
        m_connection,
        xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return answer ? answer->atom : std::uint32_t{XCB_ATOM_NONE};
}

QByteArray X11Desk::property(Window window, std::uint32_t name, std::uint32_t type) {
    // The length counts 32-bit units: at most 4096 bytes are read, and a longer value is cut
    // there. A property of another type than asked for yields its real type and no bytes, so the
    // caller gets an empty array, as for a missing one.
    auto answer = reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 1024), nullptr));
    if (!answer || answer->type == XCB_ATOM_NONE)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(answer.get())),
                      xcb_get_property_value_length(answer.get()));
}

bool X11Desk::isViewable(Window window) {
    auto answer = reply(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    // A destroyed window gives an error instead of a reply and so counts as not viewable;
    // waitUntilGone relies on this.
    return answer && answer->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<X11Desk::Window> X11Desk::waitForWindow(qint64 pid, const QString& title,
                                                      std::chrono::milliseconds timeout) {
    const std::uint32_t pidAtom = atom("_NET_WM_PID");
    const std::uint32_t nameAtom = atom("_NET_WM_NAME");
    const std::uint32_t utf8 = atom("UTF8_STRING");
    const QDeadlineTimer deadline(timeout);
    // The body runs before the deadline is looked at, so even a zero timeout gets one full search.
    do {
        // Only direct children of the root are searched. That finds top-level windows as long as
        // no window manager puts them into frames of its own. The children array lies inside the
        // reply, so tree must outlive the loop.
        auto tree = reply(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
        const int count = tree ? xcb_query_tree_children_length(tree.get()) : 0;
        const xcb_window_t* children = tree ? xcb_query_tree_children(tree.get()) : nullptr;
        for (int i = 0; i < count; ++i) {
            const QByteArray owner = property(children[i], pidAtom, XCB_ATOM_CARDINAL);
            // A CARDINAL property of one item is 4 bytes in the machine's byte order. The size
            // test also drops windows without the property and those destroyed since the tree was
            // read.
            if (owner.size() != 4 || *reinterpret_cast<const std::uint32_t*>(owner.data()) != pid)
                continue;
            if (QString::fromUtf8(property(children[i], nameAtom, utf8)) == title &&
                isViewable(children[i]))
                return children[i];
        }
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

bool X11Desk::waitUntilGone(Window window, std::chrono::milliseconds timeout) {
    const QDeadlineTimer deadline(timeout);
    while (isViewable(window)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

void X11Desk::requestClose(Window window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the X server delivers the message to the client that created the
    // window, whatever events that client selected.
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
}

std::optional<QPoint> X11Desk::findColour(Window window, std::uint32_t rgb) {
    auto geometry = reply(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    if (!geometry)
        return std::nullopt;
    // The plane mask ~0u asks for all bit planes. The server refuses the request for a window that
    // is not viewable or reaches beyond the screen, and the result is then empty.
    auto image =
        reply(xcb_get_image_reply(m_connection,
                                  xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0,
                                                0, geometry->width, geometry->height, ~0u),
                                  nullptr));
    // A 24-bit screen keeps a pixel in 32 bits, blue in the lowest byte.
    if (!image || image->depth != 24 ||
        xcb_get_image_data_length(image.get()) < geometry->width * geometry->height * 4)
        return std::nullopt;
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
    for (int y = 0; y < geometry->height; ++y) {
        for (int x = 0; x < geometry->width; ++x) {
            // The top byte of each pixel is unused and may hold anything, so it is masked off.
            // Rows follow each other without padding: in a window 100 wide, x 5 and y 2 is pixel
            // 205.
            if ((pixels[y * geometry->width + x] & 0xffffff) == rgb)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

std::optional<std::chrono::milliseconds> X11Desk::ping(Window window,
                                                       std::chrono::milliseconds timeout) {
    const std::uint32_t protocols = atom("WM_PROTOCOLS");
    const std::uint32_t pingAtom = atom("_NET_WM_PING");
    // The ping's time stamp tells its answer from a late one to an earlier ping.
    const std::uint32_t stamp = ++m_pingSerial;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = protocols;
    message.data.data32[0] = pingAtom;
    message.data.data32[1] = stamp;
    message.data.data32[2] = window;
    const auto sent = std::chrono::steady_clock::now();
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);

    const auto giveUpAt = sent + timeout;
    // Events of other kinds, and answers to earlier pings, are taken from the queue and dropped.
    // Polling instead of blocking keeps the timeout even if nothing arrives.
    while (std::chrono::steady_clock::now() < giveUpAt) {
        auto event = reply(xcb_poll_for_event(m_connection));
        if (!event) {
            if (xcb_connection_has_error(m_connection))
                return std::nullopt;
            QThread::usleep(500);
            continue;
        }
        // The server sets the top bit of response_type on events sent by a client, as a ping
        // answer is; without the mask none would match.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            continue;
        const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
        // The answer is addressed to the root, so the pinged window is recognised by data32[2] and
        // not by the event's window field.
        if (answer->type == protocols && answer->data.data32[0] == pingAtom &&
            answer->data.data32[1] == stamp && answer->data.data32[2] == window)
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - sent);
    }
    return std::nullopt;
}
