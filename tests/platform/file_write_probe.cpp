// orvane-file-write-probe PATH TEXT: replaces PATH with TEXT through SafeFileWriter and prints
// "ok" or the failure. Run by the file writer's test as an unprivileged user, since root
// may write into any folder.

#include "platform/SafeFileWriter.h"

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 3)
        return 2;
    const auto failure = SafeFileWriter::write(QString::fromLocal8Bit(argv[1]), argv[2]);
    if (!failure) {
        std::puts("ok");
        return 0;
    }
    std::printf("failed: %s\n", qPrintable(failure->text));
    return 1;
}
