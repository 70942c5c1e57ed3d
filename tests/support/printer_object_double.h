#pragma once
// A caller's printer object for tests: records every property put it takes,
// in order, and can lack a property (error 438) or refuse a value (the
// error number it is given).
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/error.h"
#include "platform/runtime/object.h"

namespace testing_support {

class PrinterObjectDouble final : public rt::Object {
public:
    // Properties the object does not have.
    std::set<std::u16string> lacking;
    // Properties whose put raises the mapped error number.
    std::map<std::u16string, int32_t> refusing;
    // The puts that went through, in order.
    std::vector<std::pair<std::u16string, rt::Variant>> puts;

    void LetProperty(std::u16string_view name, const rt::Variant& value) override
    {
        const std::u16string key(name);
        if (lacking.count(key)) rt::Raise(rt::errNoSuchMember);
        if (auto it = refusing.find(key); it != refusing.end()) rt::Raise(it->second);
        puts.emplace_back(key, value);
    }
};

}  // namespace testing_support
