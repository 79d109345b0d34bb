/*
 * Checks that signals call their slots in connection order and survive receivers, signals and
 * connections changing in the middle of an emission. Slots append to one global list, which the
 * fixture clears before each test, and the tests compare that list with the expected sequence.
 * Both ends of a connection know about each other: deleting a SlotHolder removes its connections
 * from the signal, and deleting a signal removes it from its holders. The tests destroy either
 * side first to cover both directions.
 */
#include "frostgui/core/Signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Frost;

namespace {

// Shared by all receivers, so the order between different objects is visible. A test that emits
// twice clears it in between.
std::vector<std::string> calls;

class Receiver : public SlotHolder {
  public:
    explicit Receiver(std::string name) : name_(std::move(name)) {}
    void onFire() { calls.push_back(name_); }
    void onConst() const { calls.push_back(name_ + " const"); }
    void onValue(int v) { calls.push_back(name_ + " " + std::to_string(v)); }
    void onText(const std::string& t) { calls.push_back(name_ + " " + t); }
    void onThree(float a, float b, float c) { calls.push_back(name_ + " " + std::to_string(int(a + b + c))); }
    // Needs a receiver made with new. The name is logged first because no member may be touched
    // after the delete.
    void destroySelf()
    {
        calls.push_back(name_ + " dies");
        delete this;
    }
    std::string name_;
    Receiver* victim = nullptr;
    Signal0* signalToDestroy = nullptr;
    // The victim must be heap allocated, and the slot may run once per victim because the pointer
    // is not reset.
    void destroyVictim()
    {
        calls.push_back(name_ + " kills");
        delete victim;
    }
    void destroySignal()
    {
        calls.push_back(name_ + " ends the signal");
        delete signalToDestroy;
    }
};

// Lets one object be connected through a method of its own class and through one inherited from
// Receiver.
class Derived : public Receiver {
  public:
    Derived() : Receiver("derived") {}
    void own() { calls.push_back("own"); }
};

class SignalTest : public ::testing::Test {
  protected:
    void SetUp() override { calls.clear(); }
};

} // namespace

TEST_F(SignalTest, EmptySignalDoesNothing)
{
    Signal0 s;
    s.emit();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(s.connectionCount(), 0u);
}

TEST_F(SignalTest, CallsInConnectionOrderWithArguments)
{
    Receiver a("a"), b("b");
    Signal1<int> ints;
    ints.connect(&b, &Receiver::onValue);
    ints.connect(&a, &Receiver::onValue);
    ints.emit(7);
    Signal1<const std::string&> texts;
    texts.connect(&a, &Receiver::onText);
    texts.emit("hello");
    Signal3<float, float, float> three;
    three.connect(&b, &Receiver::onThree);
    // The three floats arrive as 1 + 2 + 3, which onThree logs as the integer 6.
    three.emit(1.0f, 2.0f, 3.0f);
    Signal0 plainAndConst;
    plainAndConst.connect(&a, &Receiver::onConst);
    plainAndConst.connect(&a, &Receiver::onFire);
    plainAndConst.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"b 7", "a 7", "a hello", "b 6", "a const", "a"}));
}

TEST_F(SignalTest, MemberOfDerivedAndBaseClass)
{
    Derived d;
    Signal0 s;
    s.connect(&d, &Derived::own);
    s.connect(&d, &Receiver::onFire);
    s.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"own", "derived"}));
}

TEST_F(SignalTest, DoubleConnectionFiresTwiceAndIsRemovedOnce)
{
    Signal0 s;
    auto* r = new Receiver("r");
    s.connect(r, &Receiver::onFire);
    s.connect(r, &Receiver::onFire);
    // Counts signals, not connections: two connections to the same signal give 1 here, while the
    // emission still fires twice.
    EXPECT_EQ(r->connectedSignalCount(), 1u);
    s.emit();
    EXPECT_EQ(calls.size(), 2u);
    delete r;
    EXPECT_EQ(s.connectionCount(), 0u);
    calls.clear();
    s.emit();
    EXPECT_TRUE(calls.empty());
}

TEST_F(SignalTest, ReceiverDestroyedDuringItsOwnSlot)
{
    Signal0 s;
    Receiver a("a"), c("c");
    auto* b = new Receiver("b");
    s.connect(&a, &Receiver::onFire);
    s.connect(b, &Receiver::destroySelf);
    s.connect(b, &Receiver::onFire); // its second connection must not run once it is gone
    s.connect(&c, &Receiver::onFire);
    s.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b dies", "c"}));
    // Four connections were made and both of b's went with it, which leaves those of a and c.
    EXPECT_EQ(s.connectionCount(), 2u);
    calls.clear();
    s.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
}

TEST_F(SignalTest, SlotDestroysAnotherReceiverOrTheSignal)
{
    Signal0 s;
    Receiver killer("killer"), last("last");
    auto* victim = new Receiver("victim");
    killer.victim = victim;
    s.connect(&killer, &Receiver::destroyVictim);
    s.connect(victim, &Receiver::onFire);
    s.connect(&last, &Receiver::onFire);
    s.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"killer kills", "last"}));

    calls.clear();
    // On the heap because a slot deletes it while emit is still running. The emission must then
    // stop without reading the signal again, so last is not called.
    auto* doomed = new Signal0;
    Receiver ender("ender");
    ender.signalToDestroy = doomed;
    doomed->connect(&ender, &Receiver::destroySignal);
    doomed->connect(&last, &Receiver::onFire);
    doomed->emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"ender ends the signal"}));
    EXPECT_FALSE(ender.isConnectedTo(doomed));
    EXPECT_FALSE(last.isConnectedTo(doomed));
}

TEST_F(SignalTest, SignalDestroyedFirstLeavesReceiversClean)
{
    Receiver a("a");
    {
        // The inner scope ends the signals before the receiver. They differ in type, yet the
        // holder counts both.
        Signal0 s1;
        Signal1<int> s2;
        s1.connect(&a, &Receiver::onFire);
        s2.connect(&a, &Receiver::onValue);
        EXPECT_EQ(a.connectedSignalCount(), 2u);
    }
    EXPECT_EQ(a.connectedSignalCount(), 0u);
    // a's destructor must not touch the dead signals (checked by the sanitizer build).
}

TEST_F(SignalTest, ReceiverOnSeveralSignalsKeepsOthersInOrder)
{
    Signal0 s1, s2;
    Receiver a("a"), c("c");
    auto* b = new Receiver("b");
    s1.connect(&a, &Receiver::onFire);
    s1.connect(b, &Receiver::onFire);
    s1.connect(&c, &Receiver::onFire);
    s2.connect(b, &Receiver::onFire);
    s2.connect(&c, &Receiver::onFire);
    // b sits in the middle of s1's list and at the head of s2's, so the removal is tried at both
    // positions.
    delete b;
    s1.emit();
    s2.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "c"}));
}

TEST_F(SignalTest, DuplicateCopiesConnectionsToTheNewHolder)
{
    Signal0 s;
    Receiver a("a"), b("b");
    s.connect(&a, &Receiver::onConst);
    // Copies the slot as well as the link: b is called through onConst, the method a was connected
    // with, and after a.
    s.slotDuplicate(&a, &b);
    EXPECT_TRUE(b.isConnectedTo(&s));
    s.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"a const", "b const"}));
}

TEST_F(SignalTest, ConnectionsMadeDuringEmissionWaitForTheNext)
{
    Signal0 s;
    struct Grower : SlotHolder {
        Signal0* signal = nullptr;
        int fired = 0;
        void grow()
        {
            ++fired;
            // Adds a connection to the list being emitted. The first emission runs 1 slot and
            // leaves 2 connections, the second runs those 2, so fired goes from 1 to 3.
            signal->connect(this, &Grower::grow);
        }
    } g;
    g.signal = &s;
    s.connect(&g, &Grower::grow);
    s.emit();
    EXPECT_EQ(g.fired, 1);
    s.emit();
    EXPECT_EQ(g.fired, 3);
}

TEST_F(SignalTest, ThrowingSlotStopsTheEmissionAndLeavesTheSignalUsable)
{
    Signal0 s;
    struct Thrower : SlotHolder {
        void boom() { throw 42; }
    } t;
    Receiver a("a");
    s.connect(&t, &Thrower::boom);
    s.connect(&a, &Receiver::onFire);
    // The exception passes through emit to the caller, so a, connected after the thrower, is not
    // reached. Both connections stay.
    EXPECT_THROW(s.emit(), int);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(s.connectionCount(), 2u);
}
