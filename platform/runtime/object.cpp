/*
 * Gives all four accessors a base version that ends in Raise, so a derived object overrides just
 * those it supports.
 */
#include "platform/runtime/object.h"

#include "platform/runtime/error.h"

namespace rt {

Variant Object::GetProperty(std::u16string_view) { Raise(errNoSuchMember); }
void Object::LetProperty(std::u16string_view, const Variant&) { Raise(errNoSuchMember); }
Variant Object::GetById(int32_t) { Raise(errNoSuchMember); }
void Object::PutById(int32_t, const Variant&) { Raise(errNoSuchMember); }

}  // namespace rt
