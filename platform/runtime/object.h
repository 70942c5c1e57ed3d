#pragma once
// Objects reached at run time: by property name (late bound) or by dispatch
// identifier. A member the object lacks raises error 438.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/runtime/variant.h"

namespace rt {

class Object {
public:
    virtual ~Object() = default;

    virtual Variant GetProperty(std::u16string_view name);
    virtual void LetProperty(std::u16string_view name, const Variant& value);

    virtual Variant GetById(int32_t dispid);
    virtual void PutById(int32_t dispid, const Variant& value);
};

// A counted reference; empty refers to no object.
using ObjectRef = std::shared_ptr<Object>;

}  // namespace rt
