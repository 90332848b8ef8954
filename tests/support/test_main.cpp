// Test entry: every test process gets a fresh data folder and SDL's headless drivers.
#include <gtest/gtest.h>

void test_support_init();
void test_support_finish(bool passed);

int main(int argc, char** argv) {
    test_support_init();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    test_support_finish(result == 0);
    return result;
}
