#pragma once
// Every movable block a dialog handed back in a test, to see which of them
// are still live afterwards.
#include <algorithm>
#include <vector>

#include "platform/dialogs/memory.h"

namespace testing_support {

struct HandedBack {
    std::vector<comdlg::HGLOBAL> blocks;

    void note(comdlg::HGLOBAL devMode, comdlg::HGLOBAL devNames)
    {
        for (comdlg::HGLOBAL h : {devMode, devNames})
            if (h) blocks.push_back(h);
    }
    // The blocks handed out in these tests are never empty, so a size means
    // a block.
    long live() const
    {
        return std::count_if(blocks.begin(), blocks.end(),
                             [](comdlg::HGLOBAL h) { return comdlg::GlobalSize(h) != 0; });
    }
};

}  // namespace testing_support
