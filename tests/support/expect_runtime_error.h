#pragma once
// Expects `statement` to raise the runtime error `number`.
#include <gtest/gtest.h>

#include "platform/runtime/error.h"

#define EXPECT_RUNTIME_ERROR(statement, number)                                \
    do {                                                                       \
        try {                                                                  \
            statement;                                                         \
            ADD_FAILURE() << #statement " raised nothing";                     \
        } catch (const rt::RuntimeError& e) {                                  \
            EXPECT_EQ(e.Number(), number) << #statement;                       \
        }                                                                      \
    } while (0)
