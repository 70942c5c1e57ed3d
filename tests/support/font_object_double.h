#pragma once
// A scripted font object: each dispatch identifier reads back the value put
// in `values` (438 when absent), and a test can make any read or write of
// an identifier raise a runtime error. Reads and writes are logged in order.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/runtime/error.h"
#include "platform/runtime/object.h"

namespace testing_support {

class FontObjectDouble final : public rt::Object {
public:
    std::map<int32_t, rt::Variant> values;
    std::map<int32_t, int32_t> getError, putError;  // id -> error number
    std::vector<int32_t> reads;
    std::vector<std::pair<int32_t, rt::Variant>> writes;

    rt::Variant GetById(int32_t dispid) override
    {
        reads.push_back(dispid);
        if (auto e = getError.find(dispid); e != getError.end()) rt::Raise(e->second);
        auto it = values.find(dispid);
        if (it == values.end()) rt::Raise(rt::errNoSuchMember);
        return it->second;
    }

    void PutById(int32_t dispid, const rt::Variant& value) override
    {
        if (auto e = putError.find(dispid); e != putError.end()) rt::Raise(e->second);
        writes.emplace_back(dispid, value);
        values[dispid] = value;
    }
};

}  // namespace testing_support
