/*
 * Defines the single slot that holds the read progress service.
 */
#include "platform/runtime/read_progress.h"

template <>
rt::ServiceSlot<rt::ReadProgressService>& rt::ServiceSlot<rt::ReadProgressService>::get()
{
    static ServiceSlot slot;
    return slot;
}
