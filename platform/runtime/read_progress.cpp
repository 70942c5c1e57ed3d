#include "platform/runtime/read_progress.h"

template <>
rt::ServiceSlot<rt::ReadProgressService>& rt::ServiceSlot<rt::ReadProgressService>::Get()
{
    static ServiceSlot slot;
    return slot;
}
