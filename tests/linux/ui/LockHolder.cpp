// Another copy of the game in the middle of a save: holds the FileLock of a file until its
// standard input closes, and says "locked" once it holds it. Usage: grimzy_lock_holder PATH
#include "FileLock.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    files::FileLock lock(QString::fromLocal8Bit(argv[1]));
    if (!lock.lock())
        return 1;
    std::puts("locked");
    std::fflush(stdout);
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) > 0) { }
    return 0;
}
