/*
 * Runs a program by fork and exec and reads its times and peak memory from wait4(), with the wall
 * time taken from just before the fork until the child has been reaped.
 */
#include "ChildRun.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

ChildRun runChild(const QString& program, const QStringList& arguments, const QString& dataHome) {
    QList<QByteArray> words{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        words << argument.toLocal8Bit();
    // These pointers lead into `words`, which must stay unchanged until execv() has run.
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const QByteArray home = dataHome.toLocal8Bit();
    QElapsedTimer timer;
    timer.start();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        if (!home.isEmpty())
            setenv("XDG_DATA_HOME", home.constData(), 1);
        execv(argv[0], argv.data());
        // Reached only when execv() fails; _exit() skips the exit handlers copied from the parent,
        // and 127 makes `ok` false.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return {};
    const auto seconds = [](const timeval& time) {
        return time.tv_sec + time.tv_usec / 1e6;
    };
    // Linux gives ru_maxrss in kB, so 51200 becomes 50 MiB.
    return {timer.nsecsElapsed() / 1e9, usage.ru_maxrss / 1024.0,
            seconds(usage.ru_utime) + seconds(usage.ru_stime),
            WIFEXITED(status) && WEXITSTATUS(status) == 0};
}
