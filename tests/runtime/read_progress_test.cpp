#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/runtime/error.h"
#include "platform/runtime/file_input.h"
#include "platform/runtime/text.h"
#include "tests/support/expect_runtime_error.h"
#include "tests/support/input_files.h"
#include "tests/support/read_progress_double.h"

using testing_support::ErrorOf;
using testing_support::ReadProgressDouble;

namespace fs = std::filesystem;

namespace {

constexpr int64_t kChunk = static_cast<int64_t>(rt::kInputChunk);
constexpr int64_t kLarge = static_cast<int64_t>(rt::kIndexWhileReading);

class ReadProgress : public testing_support::InputFiles {};

// Bytes that differ from piece to piece, so that a piece read twice or out
// of place shows.
std::string numbered(int64_t size)
{
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + i / 4093) % 251);
    return bytes;
}

// The bytes done after each piece of a read of `size` bytes.
std::vector<int64_t> piecesOf(int64_t size)
{
    std::vector<int64_t> done;
    for (int64_t at = kChunk; at < size; at += kChunk) done.push_back(at);
    done.push_back(size);
    return done;
}

}  // namespace

TEST_F(ReadProgress, EveryPieceOfAReadIsReportedUpToTheWhole)
{
    for (const int64_t size : {int64_t{1}, kChunk - 1, kChunk, kChunk + 1, 3 * kChunk + 5, kLarge + kChunk / 2}) {
        SCOPED_TRACE("a read of " + std::to_string(size) + " bytes");
        const std::string bytes = numbered(size);
        const rt::Text name = write("file.bin", bytes);
        ReadProgressDouble progress;
        rt::OpenForInput(name, 1);
        const rt::Bytes read = rt::Input(rt::FileLen(name), 1);
        rt::Close(1);
        EXPECT_TRUE(read.view() == bytes) << "not the file's bytes";
        EXPECT_EQ(progress.begun, std::vector<int64_t>{size});
        EXPECT_EQ(progress.advanced, piecesOf(size));
        EXPECT_EQ(progress.ended, 1);
    }
}

TEST_F(ReadProgress, NothingToReadReportsNothing)
{
    const rt::Text name = write("some.txt", "some");
    ReadProgressDouble progress;
    rt::OpenForInput(name, 1);
    EXPECT_EQ(rt::Input(0, 1), "");
    EXPECT_RUNTIME_ERROR(rt::Input(5, 1), rt::errInputPastEnd);
    EXPECT_RUNTIME_ERROR(rt::Input(-1, 1), rt::errInvalidCall);
    EXPECT_TRUE(progress.begun.empty()) << "a read that cannot begin is no read to show";
    EXPECT_EQ(progress.ended, 0);
}

// Stopped (the user's Cancel) or failed in the service, the read fails as
// a short read does: nothing is read, the file stays where it was and can
// be read again whole, and the service hears of the read's end.
TEST_F(ReadProgress, AStoppedReadFailsAndReadsNothing)
{
    struct Case {
        const char* name;
        int64_t size;
        int64_t stopAt;  // the bytes done when the service stops it
        int32_t raised;  // by the service; 0: it answers Cancel
    } cases[] = {
        {"at the first piece of a small read", kChunk / 2, kChunk / 2, 0},
        {"at the first piece", 3 * kChunk, kChunk, 0},
        {"half way through a read indexed as it goes", kLarge + 2 * kChunk, kLarge / 2, 0},
        {"at the last piece, everything read", kLarge + 2 * kChunk, kLarge + 2 * kChunk, 0},
        {"by an error of the service", 4 * kChunk, 2 * kChunk, rt::errOutOfMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = numbered(c.size);
        const rt::Text name = write("file.bin", bytes);
        rt::OpenForInput(name, 1);
        {
            ReadProgressDouble progress;
            if (c.raised) {
                progress.error = c.raised;
                progress.failAt = c.stopAt;
            } else {
                progress.onAdvance = [&](int64_t done) {
                    return done >= c.stopAt ? rt::ReadChoice::Cancel : rt::ReadChoice::Continue;
                };
            }
            EXPECT_EQ(ErrorOf([&] { rt::Input(c.size, 1); }), c.raised ? c.raised : rt::errUserInterrupt);
            EXPECT_EQ(progress.advanced.back(), c.stopAt) << "read on after it was stopped";
            EXPECT_EQ(progress.ended, 1);
        }
        EXPECT_TRUE(rt::Input(c.size, 1).view() == bytes) << "the file's position moved";
        rt::Close(1);
    }
}

TEST_F(ReadProgress, InterruptIsErrorEighteen)
{
    EXPECT_EQ(rt::errUserInterrupt, 18);
    EXPECT_STREQ(rt::RuntimeError(rt::errUserInterrupt).what(), "User interrupt occurred");
}

// The Qt service runs the window's events between two pieces; whatever
// they run must not read the file under the read, nor close it.
TEST_F(ReadProgress, WhatRunsBetweenPiecesCannotReadOrCloseTheFileBeingRead)
{
    const std::string bytes = numbered(kLarge + kChunk);
    const rt::Text name = write("file.bin", bytes);
    const rt::Text other = write("other.txt", "another file");
    ReadProgressDouble progress;
    std::vector<int32_t> errors;
    std::string alongside;
    progress.onAdvance = [&](int64_t done) {
        if (done != 2 * kChunk) return rt::ReadChoice::Continue;
        errors = {ErrorOf([] { rt::Input(1, 1); }), ErrorOf([] { rt::Close(1); }),
                  ErrorOf([&] { rt::OpenForInput(other, 1); })};
        rt::OpenForInput(other, 2);
        alongside = std::string(rt::Input(rt::FileLen(other), 2).view());
        rt::Close(2);
        return rt::ReadChoice::Continue;
    };
    rt::OpenForInput(name, 1);
    EXPECT_TRUE(rt::Input(rt::FileLen(name), 1).view() == bytes) << "the read was disturbed";
    EXPECT_EQ(errors, (std::vector<int32_t>{rt::errPathFileAccess, rt::errPathFileAccess, rt::errFileAlreadyOpen}));
    EXPECT_EQ(alongside, "another file") << "another file number reads meanwhile";
    EXPECT_NO_THROW(rt::Close(1));
    EXPECT_RUNTIME_ERROR(rt::Input(1, 1), rt::errBadFileNameOrNumber);
}
