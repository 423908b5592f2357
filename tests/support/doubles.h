#pragma once

#include "coredoubles.h"
#include "ui/webengineprep.h"

#include <QApplication>
#include <unistd.h>

// Like QTEST_MAIN, but keeps the web engine's sandbox off when the tests run as
// root, and sets the engine up as the program does.
#define KZ_TEST_MAIN(TestObject)                                                                   \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        if (geteuid() == 0)                                                                        \
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");                                           \
        kz::prepareWebEngine();                                                                    \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
