#pragma once

#include <QString>
#include <optional>

class QFile;

// Who owns a file that holds a secret. As ssh does with its keys, only a file owned by the
// user running the program or by the administrator (root) is trusted: any other owner could
// change what it says.
namespace FileOwner {

struct Stranger {
    unsigned id = 0;
    QString name; // the user's name, or empty when the id names no user
};

// The owner of the open `file` when it is neither the user running this program nor root;
// nothing otherwise, and always nothing where files carry no owner ids (Windows).
std::optional<Stranger> strangerOwning(const QFile& file);

} // namespace FileOwner
