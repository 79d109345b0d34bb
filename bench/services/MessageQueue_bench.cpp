/*
 * Measures a MessageQueue by posting batches of 16 or 256 newly allocated messages and flushing
 * them to three listeners that check each message's type.
 */
#include "services/MessageQueue.h"

#include <benchmark/benchmark.h>

namespace {

class MsgBench_Tick : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgBench_Tick)
};

class Listener : public MessageSubscriber {
  public:
    void receive(GSMessage* m) override { hits += m->is<MsgBench_Tick>() ? 1 : 0; }
    long hits = 0;
};

// One engine update's worth of traffic: N messages posted, then one flush to three listeners.
void BM_MessageQueuePostAndFlush(benchmark::State& state)
{
    MessageQueue queue;
    RefPtr<Listener> listeners[3] = {new Listener, new Listener, new Listener};
    for (auto& l : listeners)
        queue.addSubscriber(l.get());
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            queue.post(new MsgBench_Tick, false);
        queue.flush();
    }
    // Items are messages posted, not deliveries: a pass with n = 16 counts 16, whatever the number
    // of listeners.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MessageQueuePostAndFlush)->Arg(16)->Arg(256);

} // namespace
