#include "utils/Referenced.h"

#include <atomic>

namespace {
// Set and read on the main thread at start-up; atomic so that a release on a worker thread
// reads a consistent pointer.
std::atomic<Referenced::DeleteHandler*> g_deleteHandler{nullptr};
} // namespace

void Referenced::release() const
{
    const int now = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (now == 0) {
        auto* self = const_cast<Referenced*>(this);
        if (DeleteHandler* handler = g_deleteHandler.load(std::memory_order_acquire))
            handler->requestDelete(self);
        else
            delete self;
    } else if (now < 0) {
        throw 2325;
    }
}

void Referenced::setDeleteHandler(DeleteHandler* handler)
{
    DeleteHandler* old = g_deleteHandler.load();
    if (handler != old) {
        g_deleteHandler.store(handler);
        delete old;
    }
}

Referenced::DeleteHandler* Referenced::getDeleteHandler()
{
    return g_deleteHandler.load();
}
