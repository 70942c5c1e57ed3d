#pragma once
// Sequential file input by file number, as the runtime offers it.
//
// Files are opened read-only and never written. Content comes back as bytes,
// one character per byte with the byte's value as its code (a single-byte
// code page): it is never widened, so a large file reaches the text box with
// no copy beyond the one read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/bytes.h"

namespace rt {

constexpr int32_t kMaxFileNumber = 511;

// A read is made kInputChunk bytes at a time; one of at least
// kIndexWhileReading bytes brings the line index of its bytes, built as
// they arrived.
constexpr std::size_t kInputChunk = std::size_t(1) << 20;
constexpr std::size_t kIndexWhileReading = std::size_t(8) << 20;

// Opens the file named `pathName` for input as file number `fileNumber`
// (1 to 511). Errors: 52 for an empty or malformed name or a number out of
// range, 55 when the number is already open, 53 when there is no such file,
// 75 when it cannot be read (no permission) or is not a regular file (a
// directory, a FIFO, a device: none of them is opened for reading, so
// nothing blocks), 67 when the process has too many files open.
void OpenForInput(std::u16string_view pathName, int32_t fileNumber);

// The length in bytes of the file named `pathName`. When that file is open
// (by that name, or the same file by another), its size as it was opened,
// even if it has since been deleted, replaced, grown or cut short; else its
// size asked of the file system by name. Errors: 52 for an empty name, 53
// when there is no such file, 75 for anything but a regular file.
int64_t FileLen(std::u16string_view pathName);

// Reads the next `number` characters (bytes) of file `fileNumber`, a piece
// of kInputChunk bytes at a time, each reported to the read progress
// service in force (read_progress.h). Errors: 5 for a negative count, 52
// when nothing is open under that number, 62 when fewer than `number` bytes
// remain, 7 when the memory for the result cannot be had (more than the
// system can give now, under free memory and swap, the process's limits and
// its cgroups', is not even tried), 18 when the progress service asks to
// stop, 75 when the read itself fails or when the file is already being
// read (by a read whose progress service runs what reads again). A read
// that fails reads nothing: the file's position stays. The bytes are read
// into storage that was never zero-filled.
Bytes Input(int64_t number, int32_t fileNumber);

// Closes file `fileNumber`; a number with nothing open does nothing.
// Error 52 for a number out of range, 75 while the file is being read.
void Close(int32_t fileNumber);

}  // namespace rt
