#pragma once
// A base that lets an object hear every message of the engine's message queue for as long as it
// lives, whatever game state is on top: from the end of its construction to the start of its
// destruction. Subclasses override onMessage and test the message's kind.
//
// The queue holds a small reference-counted EditorBaseSubscriber that hands each message on;
// the base registers it and removes it again, so an object may delete itself inside onMessage.
// Main thread only (the queue delivers during its flushes).

#include "services/MessageQueue.h"
#include "utils/Referenced.h"

class EditorBase;

class EditorBaseSubscriber : public MessageSubscriber {
  public:
    explicit EditorBaseSubscriber(EditorBase* owner) : owner_(owner) {}
    // Hands the message to the owner's onMessage (nothing once the owner is gone).
    void receive(GSMessage* message) override;
    // The owner's destructor cuts the link before it removes the subscriber.
    void detach() { owner_ = nullptr; }

  private:
    EditorBase* owner_; // not owned
};

class EditorBase : public Referenced {
  public:
    // Registers with the running game's message queue (MessageQueue::current).
    EditorBase();
    // Registers with the given queue, which must outlive the object.
    explicit EditorBase(MessageQueue& queue);
    // Removes the subscriber from the queue.
    ~EditorBase() override;
    EditorBase(const EditorBase&) = delete;
    EditorBase& operator=(const EditorBase&) = delete;

    // Called for every delivered message; the base ignores it.
    virtual void onMessage(GSMessage& message);

  private:
    MessageQueue* queue_;
    RefPtr<EditorBaseSubscriber> subscriber_;
};
