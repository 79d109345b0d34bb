#pragma once
// Typed signals and the slot holders they call. A receiver derives from SlotHolder; connecting
// one of its member functions to a signal makes every emission call it, in connection order.
// Both sides clean up: a dying receiver leaves every signal it was connected to, a dying signal
// leaves every receiver. There is no other way to end a connection. Single-threaded.
//
// Emission is safe against a slot that destroys its own receiver, another receiver of the same
// signal, or the signal itself: removed connections are only marked during an emission and
// swept when the outermost emission ends, and a destroyed signal stops its emission at once.

#include <iterator>
#include <list>
#include <memory>
#include <set>

namespace Frost {

class BasicSignal;

class SlotHolder {
  public:
    SlotHolder() = default;
    SlotHolder(const SlotHolder&) = delete;
    SlotHolder& operator=(const SlotHolder&) = delete;
    virtual ~SlotHolder();

    // Bookkeeping used by the signals: a signal is listed once however many of its
    // connections lead here.
    void signalConnect(BasicSignal* signal);
    void signalDisconnect(BasicSignal* signal);
    // Ends every connection that leads to this holder.
    void disconnectAll();

    bool isConnectedTo(const BasicSignal* signal) const;
    std::size_t connectedSignalCount() const { return signals_.size(); }

  private:
    std::set<BasicSignal*> signals_;
};

class BasicSignal {
  public:
    BasicSignal() = default;
    BasicSignal(const BasicSignal&) = delete;
    BasicSignal& operator=(const BasicSignal&) = delete;
    virtual ~BasicSignal() = default;
    // Forgets every connection whose receiver is the holder; the others keep their order.
    virtual void slotDisconnect(SlotHolder* holder) = 0;
    // Appends a copy, leading to newHolder, of every connection whose receiver is oldHolder.
    virtual void slotDuplicate(SlotHolder* oldHolder, SlotHolder* newHolder) = 0;
};

template <class... Args> class BasicConnection {
  public:
    virtual ~BasicConnection() = default;
    virtual SlotHolder* target() const = 0;
    virtual void emit(Args... args) = 0;
    virtual BasicConnection* clone() const = 0;
    // Null when the new receiver is not of the receiving class.
    virtual BasicConnection* duplicate(SlotHolder* newTarget) const = 0;
};

// One connection to a member function of X, plain or const (exactly one of the two is set).
template <class X, class... Args> class Connection : public BasicConnection<Args...> {
  public:
    using Method = void (X::*)(Args...);
    using ConstMethod = void (X::*)(Args...) const;

    Connection(X* object, Method method) : object_(object), method_(method) {}
    Connection(X* object, ConstMethod method) : object_(object), constMethod_(method) {}

    SlotHolder* target() const override { return object_; }
    void emit(Args... args) override
    {
        if (method_)
            (object_->*method_)(args...);
        else
            (object_->*constMethod_)(args...);
    }
    BasicConnection<Args...>* clone() const override { return new Connection(*this); }
    BasicConnection<Args...>* duplicate(SlotHolder* newTarget) const override
    {
        X* other = dynamic_cast<X*>(newTarget);
        if (!other)
            return nullptr;
        Connection* copy = new Connection(*this);
        copy->object_ = other;
        return copy;
    }

  private:
    X* object_;
    Method method_ = nullptr;
    ConstMethod constMethod_ = nullptr;
};

template <class... Args> class BasicSignalN : public BasicSignal {
  public:
    BasicSignalN() = default;
    ~BasicSignalN() override
    {
        disconnectAll();
        if (alive_)
            *alive_ = false;
    }

    // Ends every connection of this signal.
    void disconnectAll()
    {
        for (auto& connection : connections_) {
            if (!connection)
                continue;
            BasicConnection<Args...>* dead = connection;
            connection = nullptr;
            dead->target()->signalDisconnect(this);
            delete dead;
        }
        sweep();
    }

    void slotDisconnect(SlotHolder* holder) override
    {
        for (auto& connection : connections_) {
            if (connection && connection->target() == holder) {
                delete connection;
                connection = nullptr;
            }
        }
        sweep();
    }

    void slotDuplicate(SlotHolder* oldHolder, SlotHolder* newHolder) override
    {
        const auto end = connections_.end();
        std::list<BasicConnection<Args...>*> copies;
        for (auto it = connections_.begin(); it != end; ++it) {
            if (*it && (*it)->target() == oldHolder) {
                if (BasicConnection<Args...>* copy = (*it)->duplicate(newHolder))
                    copies.push_back(copy);
            }
        }
        for (auto* copy : copies)
            addConnection(copy);
    }

    // Live connections (for diagnostics and tests).
    std::size_t connectionCount() const
    {
        std::size_t n = 0;
        for (auto* connection : connections_)
            if (connection)
                ++n;
        return n;
    }

  protected:
    void addConnection(BasicConnection<Args...>* connection)
    {
        connections_.push_back(connection);
        connection->target()->signalConnect(this);
    }

    void emitAll(Args... args)
    {
        if (connections_.empty())
            return;
        if (!alive_)
            alive_ = std::make_shared<bool>(true);
        std::shared_ptr<bool> alive = alive_;
        EmitScope scope(this, alive);
        // Connections made during the emission are not called by it.
        const auto last = std::prev(connections_.end());
        for (auto it = connections_.begin();;) {
            const auto current = it;
            const bool isLast = current == last;
            ++it;
            if (*current)
                (*current)->emit(args...);
            if (!*alive)
                return;
            if (isLast)
                break;
        }
    }

  private:
    struct EmitScope {
        EmitScope(BasicSignalN* s, const std::shared_ptr<bool>& a) : signal(s), alive(a) { ++signal->emitting_; }
        ~EmitScope()
        {
            if (!*alive)
                return;
            --signal->emitting_;
            signal->sweep();
        }
        BasicSignalN* signal;
        std::shared_ptr<bool> alive;
    };

    void sweep()
    {
        if (emitting_ == 0)
            connections_.remove(nullptr);
    }

    std::list<BasicConnection<Args...>*> connections_;
    int emitting_ = 0;
    std::shared_ptr<bool> alive_;
};

template <class... Args> class SignalN : public BasicSignalN<Args...> {
  public:
    // Connects a member function (of the receiver's class or one of its bases). Connecting the
    // same receiver and function twice makes two connections.
    template <class X, class Y> void connect(X* receiver, void (Y::*method)(Args...))
    {
        this->addConnection(new Connection<Y, Args...>(static_cast<Y*>(receiver), method));
    }
    template <class X, class Y> void connect(X* receiver, void (Y::*method)(Args...) const)
    {
        this->addConnection(new Connection<Y, Args...>(static_cast<Y*>(receiver), method));
    }
    // Calls every connection in connection order with the arguments unchanged.
    void emit(Args... args) { this->emitAll(args...); }
};

using BasicSignal0 = BasicSignalN<>;
template <class T> using BasicSignal1 = BasicSignalN<T>;
template <class A, class B, class C> using BasicSignal3 = BasicSignalN<A, B, C>;

using BasicConnection0 = BasicConnection<>;
template <class T> using BasicConnection1 = BasicConnection<T>;
template <class A, class B, class C> using BasicConnection3 = BasicConnection<A, B, C>;

template <class X> using Connection0 = Connection<X>;
template <class X, class T> using Connection1 = Connection<X, T>;
template <class X, class A, class B, class C> using Connection3 = Connection<X, A, B, C>;

class Signal0 : public SignalN<> {};
template <class T> class Signal1 : public SignalN<T> {
};
template <class A, class B, class C> class Signal3 : public SignalN<A, B, C> {
};

} // namespace Frost
