#pragma once
// Runtime errors in tests: the error number a statement raised, or the
// expectation that it raises a given one.
#include <gtest/gtest.h>

#include <functional>

#include "platform/runtime/error.h"

namespace testing_support {

// The error number `statement` raised; 0 when it raised none.
inline int32_t ErrorOf(const std::function<void()>& statement)
{
    try {
        statement();
    } catch (const rt::RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

}  // namespace testing_support

// Expects `statement` to raise the runtime error `number`.
#define EXPECT_RUNTIME_ERROR(statement, number)                                \
    do {                                                                       \
        try {                                                                  \
            statement;                                                         \
            ADD_FAILURE() << #statement " raised nothing";                     \
        } catch (const rt::RuntimeError& e) {                                  \
            EXPECT_EQ(e.Number(), number) << #statement;                       \
        }                                                                      \
    } while (0)
