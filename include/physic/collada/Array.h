#pragma once
// The growable array of the physics asset reader. Appending to a full array grows the capacity
// to 16 when it was 0 and doubles it otherwise. Every access is range-checked: an index outside
// 0..count-1, removing from an empty array or a capacity below the count is a programming error.
//
// Storage comes from ::operator new, so a block made by parseTypedData can be adopted as the
// items of an array of records.

#include "utils/Assert.h"

#include <climits>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace nxml {

template <class T> class Array {
  public:
    Array() = default;
    Array(const Array& other) { copyFrom(other); }
    Array(Array&& other) noexcept { swap(other); }
    ~Array() { release(); }

    Array& operator=(const Array& other)
    {
        if (this != &other) {
            Array copy(other);
            swap(copy);
        }
        return *this;
    }
    Array& operator=(Array&& other) noexcept
    {
        swap(other);
        return *this;
    }

    int count() const { return count_; }
    int capacity() const { return capacity_; }
    bool empty() const { return count_ == 0; }
    T* items() { return items_; }
    const T* items() const { return items_; }

    T& operator[](int i)
    {
        QB_ASSERT(i >= 0 && i < count_);
        return items_[i];
    }
    const T& operator[](int i) const
    {
        QB_ASSERT(i >= 0 && i < count_);
        return items_[i];
    }

    void append(const T& item)
    {
        if (count_ == capacity_)
            grow();
        new (items_ + count_) T(item);
        ++count_;
    }

    // Inserts before position (0..count); later items move up by one.
    void insert(int position, const T& item)
    {
        QB_ASSERT(position >= 0 && position <= count_);
        T copy(item); // item may live in this array
        if (count_ == capacity_)
            grow();
        new (items_ + count_) T();
        for (int i = count_; i > position; --i)
            items_[i] = std::move(items_[i - 1]);
        items_[position] = std::move(copy);
        ++count_;
    }

    void removeLast()
    {
        QB_ASSERT(count_ > 0);
        --count_;
        items_[count_].~T();
    }

    void removeAt(int position)
    {
        QB_ASSERT(position >= 0 && position < count_);
        for (int i = position; i + 1 < count_; ++i)
            items_[i] = std::move(items_[i + 1]);
        removeLast();
    }

    T& last() { return (*this)[count_ - 1]; }

    int indexOf(const T& item) const
    {
        for (int i = 0; i < count_; ++i)
            if (items_[i] == item)
                return i;
        return -1;
    }

    // Reserves room for at least n items. n must be positive and not below the count.
    void setCapacity(int n)
    {
        QB_ASSERT(n > 0);
        QB_ASSERT(n >= count_);
        reallocate(n);
    }

    void clear()
    {
        release();
        items_ = nullptr;
        count_ = capacity_ = 0;
    }

    // Takes ownership of a block of n records allocated with ::operator new (parseTypedData);
    // the array then holds exactly those n items (count = capacity = n). Null with n 0 empties.
    void adopt(void* block, int n)
    {
        static_assert(std::is_trivially_copyable<T>::value, "only plain records can be adopted");
        QB_ASSERT(n >= 0);
        QB_ASSERT(n == 0 || block != nullptr);
        clear();
        if (n == 0) {
            ::operator delete(block);
            return;
        }
        items_ = static_cast<T*>(block);
        count_ = capacity_ = n;
    }

    void swap(Array& other) noexcept
    {
        std::swap(items_, other.items_);
        std::swap(count_, other.count_);
        std::swap(capacity_, other.capacity_);
    }

  private:
    void grow()
    {
        QB_ASSERT(capacity_ <= INT_MAX / 2);
        reallocate(capacity_ == 0 ? 16 : capacity_ * 2);
    }

    void reallocate(int n)
    {
        T* fresh = static_cast<T*>(::operator new(sizeof(T) * static_cast<std::size_t>(n)));
        for (int i = 0; i < count_; ++i) {
            new (fresh + i) T(std::move(items_[i]));
            items_[i].~T();
        }
        ::operator delete(items_);
        items_ = fresh;
        capacity_ = n;
    }

    void copyFrom(const Array& other)
    {
        if (other.count_ == 0)
            return;
        items_ = static_cast<T*>(::operator new(sizeof(T) * static_cast<std::size_t>(other.count_)));
        capacity_ = other.count_;
        for (int i = 0; i < other.count_; ++i) {
            new (items_ + i) T(other.items_[i]);
            count_ = i + 1;
        }
    }

    void release()
    {
        for (int i = 0; i < count_; ++i)
            items_[i].~T();
        ::operator delete(items_);
    }

    T* items_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
};

} // namespace nxml
