#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What the board may be sent: one command letter of the command set and its argument, a whole
// number in plain decimal digits within that command's range.
namespace WireRules {

// Empty when `line` (without its carriage return) is a valid command line, else why not.
QString violation(const QByteArray& line);

// Whether `line` makes the head move or the board store a position: "A", "B", "G" and the
// store commands "E", "P", "T", "L".
bool moves(const QByteArray& line);

// Whether `line` is a store command, and the map node (0..14) it stores.
std::optional<int> storedNode(const QByteArray& line);

} // namespace WireRules
