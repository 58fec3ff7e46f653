// The Windows game's tests from outside: the paths they are given, then GoogleTest.
#include "WineGame.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdio>

using namespace wine;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    Paths &given = paths();
    // InitGoogleTest has already taken its own flags out of argv, so the rest is read as name and
    // value pairs. An unknown name is skipped with its value, and a last name without one is
    // dropped: with argc 4, only argv[1] and argv[2] are read.
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (name == QStringLiteral("--wine-run"))
            given.wineRun = value;
        else if (name == QStringLiteral("--exe"))
            given.exe = value;
        else if (name == QStringLiteral("--session"))
            given.sessionFile = value;
        else if (name == QStringLiteral("--click"))
            given.clickSound = value;
    }
    // An empty value counts as missing. Even a run that only lists the tests needs all four.
    if (given.wineRun.isEmpty() || given.exe.isEmpty() || given.sessionFile.isEmpty() || given.clickSound.isEmpty()) {
        fprintf(stderr, "usage: %s --wine-run FILE --exe FILE --session FILE --click FILE\n", argv[0]);
        return 2;
    }
    return RUN_ALL_TESTS();
}
