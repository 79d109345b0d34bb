#pragma once
// Intrusive reference counting for shared objects (resources, entities, effects, messages, ...).
// An object starts with a count of 0; the first RefPtr that takes it owns it, and the last
// release deletes it. Counts are atomic because messages and other objects are handed from
// worker threads (network, music) to the main thread.

#include <atomic>
#include <cstddef>
#include <utility>

class Referenced {
  public:
    // Decides what happens to an object whose last reference went. When one is installed the
    // object is handed to it instead of being deleted.
    class DeleteHandler {
      public:
        virtual ~DeleteHandler() = default;
        virtual void requestDelete(Referenced* object) = 0;
    };

    Referenced() = default;
    // A copy is a new object: it does not inherit the references of the original.
    Referenced(const Referenced&) : count_(0) {}
    Referenced& operator=(const Referenced&) { return *this; }
    virtual ~Referenced() = default;

    void addRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference. At zero the object goes to the delete handler if one is installed,
    // otherwise it is deleted. One release too many throws the int 2325.
    void release() const;

    int getRefCount() const { return count_.load(std::memory_order_relaxed); }

    // The installed handler is owned: replacing it by a different one deletes the old one.
    static void setDeleteHandler(DeleteHandler* handler);
    static DeleteHandler* getDeleteHandler();

  private:
    mutable std::atomic<int> count_{0};
};

// Holds one reference to a Referenced-derived object (or null).
template <class T> class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p)
    {
        if (p_)
            p_->addRef();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U> RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr()
    {
        if (p_)
            p_->release();
    }

    // Takes the new object first, then lets go of the old one, so assigning an object that is
    // only kept alive by the old one is safe.
    RefPtr& operator=(T* p)
    {
        if (p != p_) {
            T* old = p_;
            p_ = p;
            if (p_)
                p_->addRef();
            if (old)
                old->release();
        }
        return *this;
    }
    RefPtr& operator=(const RefPtr& o) { return *this = o.p_; }
    template <class U> RefPtr& operator=(const RefPtr<U>& o) { return *this = o.get(); }
    RefPtr& operator=(RefPtr&& o) noexcept
    {
        if (this != &o) {
            T* old = p_;
            p_ = o.p_;
            o.p_ = nullptr;
            if (old)
                old->release();
        }
        return *this;
    }

    void reset()
    {
        T* old = p_;
        p_ = nullptr;
        if (old)
            old->release();
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool valid() const { return p_ != nullptr; }

  private:
    T* p_ = nullptr;
};

template <class T, class U> bool operator==(const RefPtr<T>& a, const RefPtr<U>& b)
{
    return a.get() == b.get();
}
template <class T, class U> bool operator!=(const RefPtr<T>& a, const RefPtr<U>& b)
{
    return a.get() != b.get();
}
template <class T> bool operator==(const RefPtr<T>& a, const T* b)
{
    return a.get() == b;
}
template <class T> bool operator!=(const RefPtr<T>& a, const T* b)
{
    return a.get() != b;
}
