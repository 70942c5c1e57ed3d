#pragma once
// A variable declared for creation on first use: it gets its object the
// first time it is used and keeps it from then on.
#include <memory>

namespace rt {

template <class T>
class AsNew {
public:
    T* operator->() { return &get(); }
    T& operator*() { return get(); }
    // True once the object has been created.
    bool Exists() const { return object_ != nullptr; }

private:
    T& get()
    {
        if (!object_) object_ = std::make_unique<T>();
        return *object_;
    }

    std::unique_ptr<T> object_;
};

}  // namespace rt
