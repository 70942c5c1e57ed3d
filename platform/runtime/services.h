#pragma once
// A replaceable service: the product's default implementation, or for a
// scope an instance that a test puts in its place.
namespace rt {

template <class Service>
class ServiceSlot {
public:
    static Service*& Override()
    {
        static Service* current = nullptr;
        return current;
    }
};

// While alive, `replacement` stands in for the service; scopes nest.
template <class Service>
class ScopedService {
public:
    explicit ScopedService(Service& replacement) : previous_(ServiceSlot<Service>::Override())
    {
        ServiceSlot<Service>::Override() = &replacement;
    }
    ~ScopedService() { ServiceSlot<Service>::Override() = previous_; }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    Service* previous_;
};

}  // namespace rt
