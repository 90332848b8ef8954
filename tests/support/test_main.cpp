// Test entry: every test process gets a fresh data folder and SDL's headless drivers.
#include <gtest/gtest.h>

void test_support_init();

int main(int argc, char** argv) {
    test_support_init();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
