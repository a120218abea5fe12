#pragma once

#include <QList>
#include <QString>

// The inputs an event reported, as stored and shown: "2,3" in the order first reported, "?"
// for a report whose number was unusable; and as a bit mask for filtering (bit n for input n,
// bit 0 for an unusable number).
namespace InputList {

QString toText(const QList<int>& inputs);
QList<int> fromText(const QString& text);
int mask(const QList<int>& inputs);
inline int maskOf(int input) {
    return 1 << input;
}

} // namespace InputList
