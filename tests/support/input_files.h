#pragma once
// A throw-away folder for tests that read files through the runtime's file
// input; every file number is closed and the folder removed after each test.
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/file_input.h"
#include "platform/runtime/text.h"
#include "tests/support/temporary_folder.h"

namespace testing_support {

class InputFiles : public TemporaryFolder {
protected:
    void TearDown() override
    {
        for (int32_t n = 1; n <= rt::kMaxFileNumber; ++n) rt::Close(n);
        TemporaryFolder::TearDown();
    }

    rt::Text write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return path(name);
    }
    rt::Text path(const std::string& name) const { return rt::FromUtf8((dir_ / name).string()); }
};

}  // namespace testing_support
