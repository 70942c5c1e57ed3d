#pragma once
// A replaceable service: the implementation that the application installs
// as it starts, or for a scope one that a test puts in its place.
//
// Each service has one slot, defined in the service's own source file (a
// specialisation of ServiceSlot<Service>::Get, declared in its header), so
// the library that declares a service also holds its slot, whichever layer
// supplies the implementation.
namespace rt {

template <class Service>
class ScopedService;

template <class Service>
class ServiceSlot {
public:
    static ServiceSlot& get();

    // A test's replacement while one is in place, else the installed
    // implementation; null when there is neither.
    Service* current() const { return replacement_ ? replacement_ : installed_; }
    // The product's implementation; it must outlive every use.
    void install(Service& service) { installed_ = &service; }

private:
    friend class ScopedService<Service>;

    Service* installed_ = nullptr;
    Service* replacement_ = nullptr;
};

// While alive, `replacement` stands in for the service; scopes nest.
template <class Service>
class ScopedService {
public:
    explicit ScopedService(Service& replacement) : previous_(ServiceSlot<Service>::get().replacement_)
    {
        ServiceSlot<Service>::get().replacement_ = &replacement;
    }
    ~ScopedService() { ServiceSlot<Service>::get().replacement_ = previous_; }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    Service* previous_;
};

}  // namespace rt
