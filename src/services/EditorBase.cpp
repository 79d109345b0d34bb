#include "services/EditorBase.h"

#include "utils/Assert.h"

void EditorBaseSubscriber::receive(GSMessage* message)
{
    // Held for the call: the owner may delete itself in onMessage and drop its reference.
    RefPtr<EditorBaseSubscriber> keep(this);
    if (owner_ && message)
        owner_->onMessage(*message);
}

namespace {

MessageQueue& engineQueue()
{
    MessageQueue* queue = MessageQueue::current();
    QB_ASSERT(queue);
    return *queue;
}

} // namespace

EditorBase::EditorBase() : EditorBase(engineQueue()) {}

EditorBase::EditorBase(MessageQueue& queue) : queue_(&queue), subscriber_(new EditorBaseSubscriber(this))
{
    queue_->addSubscriber(subscriber_.get());
}

EditorBase::~EditorBase()
{
    subscriber_->detach();
    queue_->removeSubscriber(subscriber_.get());
    subscriber_ = nullptr;
}

void EditorBase::onMessage(GSMessage&) {}
