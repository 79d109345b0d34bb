#include "net/NetMessages.h"

#include "services/MessageQueue.h"

#include <memory>

void postNetMessageTo(MessageQueue& queue, GSMessage* message)
{
    // Not immediate: a worker thread never delivers; the queue takes its reference now and the
    // poster lets go of the message.
    queue.post(message, false);
}

void postNetMessage(GSMessage* message)
{
    std::unique_ptr<GSMessage> owned(message);
    MessageQueue* queue = MessageQueue::current();
    if (!queue)
        return;
    postNetMessageTo(*queue, owned.release());
}

void postNetProgress(float percent)
{
    postNetMessage(new MsgNET_NetProgress(percent));
}
