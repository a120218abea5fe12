#pragma once

#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>

struct xcb_connection_t;

// An X server of the test's own (Xvfb), started on a free display and ended with this object.
class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // False when Xvfb is missing or names no display in time.
    bool start();
    // ":n", for DISPLAY.
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

// What a window manager does to a program's windows, done on an X display for the end-to-end
// tests: find a top-level window, ask it to close (WM_DELETE_WINDOW) and ping it
// (_NET_WM_PING), timing the answer the program sends to the root window. No window manager
// may run on the display: the pings' answers are read from the root window's events.
class X11Desk {
public:
    using Window = std::uint32_t;

    explicit X11Desk(const QString& display);
    ~X11Desk();
    X11Desk(const X11Desk&) = delete;
    X11Desk& operator=(const X11Desk&) = delete;

    bool isConnected() const { return m_connection != nullptr; }

    // The viewable top-level window of process `pid` titled `title`; nothing if none appears
    // within `timeout`.
    std::optional<Window> waitForWindow(qint64 pid, const QString& title,
                                        std::chrono::milliseconds timeout);
    // Whether `window` is gone from the screen (unmapped or destroyed) within `timeout`.
    bool waitUntilGone(Window window, std::chrono::milliseconds timeout);
    // A window manager's close button: WM_DELETE_WINDOW in a WM_PROTOCOLS client message.
    void requestClose(Window window);
    // The first pixel of `window` (top row first) shown in exactly the colour `rgb`
    // (0xRRGGBB), in the window's coordinates; nothing when none is. For a 24-bit screen.
    std::optional<QPoint> findColour(Window window, std::uint32_t rgb);
    // A window manager's liveness check: how long `window` took to answer a _NET_WM_PING;
    // nothing when it did not answer within `timeout`.
    std::optional<std::chrono::milliseconds> ping(Window window, std::chrono::milliseconds timeout);

private:
    std::uint32_t atom(const char* name);
    QByteArray property(Window window, std::uint32_t name, std::uint32_t type);
    bool isViewable(Window window);

    xcb_connection_t* m_connection = nullptr;
    Window m_root = 0;
    std::uint32_t m_pingSerial = 0;
};
