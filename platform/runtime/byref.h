#pragma once
// By-reference arguments with defaults.
//
// A ByRef<T> either binds to the caller's variable (an lvalue of exactly T)
// or holds its own value: a literal, a temporary, a variable of another type,
// or an omitted argument whose default it holds. What is written into a held
// value is discarded when the call ends.
#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace rt {

template <class T>
class ByRef {
public:
    ByRef() : held_(std::in_place), ref_(&*held_) {}
    ByRef(T& variable) : ref_(&variable) {}
    template <class U>
        requires(!std::is_same_v<std::remove_cvref_t<U>, ByRef> && !std::is_same_v<U, T&> &&
                 std::is_constructible_v<T, U &&>)
    ByRef(U&& value) : held_(std::in_place, std::forward<U>(value)), ref_(&*held_)
    {
    }

    ByRef(const ByRef& other) : held_(other.held_), ref_(held_ ? &*held_ : other.ref_) {}
    ByRef& operator=(const ByRef&) = delete;

    T& operator*() const { return *ref_; }
    T* operator->() const { return ref_; }
    T& get() const { return *ref_; }
    // True when bound to a caller's variable rather than holding a value.
    bool IsBound() const { return !held_.has_value(); }

private:
    std::optional<T> held_;
    T* ref_;
};

}  // namespace rt
