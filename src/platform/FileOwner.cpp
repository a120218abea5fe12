#include "FileOwner.h"

#include <QFile>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FileOwner {

std::optional<Stranger> strangerOwning(const QFile& file) {
#ifdef Q_OS_UNIX
    // The open file itself, not its path: what was read is what is judged.
    struct stat status {};
    if (::fstat(file.handle(), &status) != 0)
        return Stranger{unsigned(-1), {}};
    if (status.st_uid == 0 || status.st_uid == ::geteuid())
        return std::nullopt;
    const passwd* user = ::getpwuid(status.st_uid);
    return Stranger{unsigned(status.st_uid),
                    user ? QString::fromLocal8Bit(user->pw_name) : QString()};
#else
    Q_UNUSED(file);
    return std::nullopt;
#endif
}

} // namespace FileOwner
