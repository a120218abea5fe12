#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>

// The text form of a golden wire trace: one write to the board a line, stamped with the virtual
// time since the session began, e.g.
//
//     +1234.500ms  "P120\r"
//
// Bytes outside printable ASCII, the quote and the backslash are escaped (\r, \n, \", \\,
// \xNN); a write tried while the port was closed ends in "  (port closed)". Lines starting
// with '>' name the operator action whose writes follow, lines starting with '!' a message
// the operator was shown, lines starting with '=' a file the session wrote.
namespace WireTrace {

QString escaped(const QByteArray& bytes);
QString writeLine(std::chrono::nanoseconds at, const QByteArray& bytes, bool delivered);

// A readable line diff of two traces ("-" expected, "+" got, two lines of context around each
// change); empty when they are equal.
QString diff(const QStringList& expected, const QStringList& actual);

} // namespace WireTrace
