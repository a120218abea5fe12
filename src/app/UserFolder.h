#pragma once

#include <QString>

// The per-user folder of the freedesktop convention that the program works in when it is
// started from the menu ($XDG_DATA_HOME/orvane-controller, usually
// ~/.local/share/orvane-controller): setup.res lives there and the file dialogs start there,
// instead of in whatever folder the desktop started the program in.
namespace UserFolder {

QString path();

// Creates the folder if it is missing and makes it the working directory. Returns an empty
// string, or what went wrong in one sentence naming the folder.
QString enter();

} // namespace UserFolder
