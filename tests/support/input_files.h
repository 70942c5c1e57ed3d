#pragma once
// A throw-away folder for tests that read files through the runtime's file
// input; every file number is closed and the folder removed after each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/runtime/file_input.h"
#include "platform/runtime/text.h"

namespace testing_support {

class InputFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zv-input-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        for (int32_t n = 1; n <= rt::kMaxFileNumber; ++n) rt::Close(n);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    rt::Text write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return path(name);
    }
    rt::Text path(const std::string& name) const { return rt::FromUtf8((dir_ / name).string()); }

    std::filesystem::path dir_;
};

}  // namespace testing_support
