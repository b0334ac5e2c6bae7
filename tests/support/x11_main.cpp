// The tests that need a real X server (run under xvfb-run), in one application on it.
#include "app/board_application.h"
#include "platform/fonts.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    BoardApplication app(argc, argv);
    fonts::installSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
