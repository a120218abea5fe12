#pragma once

#include <QByteArray>
#include <QString>

// Bytes from the broker as they may appear in a refusal or a log line: printable characters as
// they are, everything else escaped (\n, \r, \t, \", \\ and \xNN for any other control byte
// or a byte that is not part of valid UTF-8), so a payload can neither break a log line in two
// nor bring control sequences to a terminal. At most `shownBytes` of the input are shown;
// "..." follows when there was more.
QString escapedForDisplay(const QByteArray& bytes, qsizetype shownBytes = 32);
// The same between double quotes ("..." after the closing one when cut short).
QString quotedForDisplay(const QByteArray& bytes, qsizetype shownBytes = 32);
