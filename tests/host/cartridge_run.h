// A test that runs the built runner on the bundled cartridge as a child, in a data folder of its own.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/host/host_child.h"
#include "tests/support/test_support.h"

class CartridgeRun : public testing::Test {
protected:
    // tag names the data folder; unset lists the variables that would change what these runs see.
    CartridgeRun(const char* tag, std::vector<std::string> unset) : tag_(tag), unset_(std::move(unset)) {}

    void SetUp() override {
        if (test_read_file(cart).empty()) GTEST_SKIP() << "bundled cartridge not built";
        data = test_make_temp_dir(tag_);
        env.set = {{"GENESIS_USER_DIR", data}};
        env.unset = unset_;
    }

    std::string cart = test_binary_path("cartridge/gridholt.bin");
    std::string data;
    ChildEnv env;

private:
    const char* tag_;
    std::vector<std::string> unset_;
};
