#pragma once
// The string-keyed hash table of the physics asset reader: open addressing with linear probing.
// The home slot of a key is the sum of its bytes modulo the slot count; keys compare byte by
// byte (case matters). A table without slots gets 31 at the first insertion; when the key count
// after an insertion exceeds half the slot count, the table is rebuilt with 2 * slots - 1
// slots (31, 61, 121, ...). Values are default-constructed on insertion.

#include "physic/collada/String.h"
#include "utils/Assert.h"

#include <utility>
#include <vector>

namespace nxml {

template <class V> class Hash {
  public:
    static constexpr int kFirstSlots = 31;

    Hash() = default;
    explicit Hash(int slots) { rebuild(slots); }

    int count() const { return count_; }
    int slotCount() const { return static_cast<int>(slots_.size()); }

    // Looks the key up, inserting it with a default value when absent.
    V& operator[](const String& key)
    {
        if (slots_.empty())
            rebuild(kFirstSlots);
        int i = probe(key);
        if (slots_[i].used)
            return slots_[i].value;
        slots_[i].used = true;
        slots_[i].key = key;
        slots_[i].value = V();
        ++count_;
        if (count_ > slotCount() / 2) {
            rebuild(2 * slotCount() - 1);
            return slots_[probe(key)].value;
        }
        return slots_[i].value;
    }

    // The stored value, or null when the key is absent (no insertion).
    const V* find(const String& key) const
    {
        if (slots_.empty())
            return nullptr;
        int i = probe(key);
        return slots_[i].used ? &slots_[i].value : nullptr;
    }
    V* find(const String& key) { return const_cast<V*>(static_cast<const Hash*>(this)->find(key)); }

    // The stored value or a default one (none) when the key is absent.
    V get(const String& key) const
    {
        const V* v = find(key);
        return v ? *v : V();
    }
    bool contains(const String& key) const { return find(key) != nullptr; }

    // Empties the key's slot and rebuilds the table with the same slot count, so that the probe
    // chains of the other keys stay whole. An absent key changes nothing.
    void remove(const String& key)
    {
        if (slots_.empty())
            return;
        int i = probe(key);
        if (!slots_[i].used)
            return;
        slots_[i] = Slot();
        --count_;
        rebuild(slotCount());
    }

    // Clears every slot and gives up the slot array; the next insertion starts with 31 slots.
    void clear()
    {
        std::vector<Slot>().swap(slots_);
        count_ = 0;
    }

    // Visits every stored key and value (slot order).
    template <class F> void forEach(F&& f) const
    {
        for (const Slot& s : slots_)
            if (s.used)
                f(s.key, s.value);
    }

  private:
    struct Slot {
        bool used = false;
        String key;
        V value{};
    };

    // The slot holding key, or the first free slot of its probe sequence. The table is never
    // more than half full, so a free slot always exists.
    int probe(const String& key) const
    {
        int n = slotCount();
        int i = key.hash(n);
        while (slots_[i].used && slots_[i].key != key)
            i = (i + 1) % n;
        return i;
    }

    void rebuild(int slots)
    {
        QB_ASSERT(slots > 0);
        std::vector<Slot> old(static_cast<size_t>(slots));
        old.swap(slots_);
        for (Slot& s : old) {
            if (!s.used)
                continue;
            int i = probe(s.key);
            slots_[i] = std::move(s);
        }
    }

    std::vector<Slot> slots_;
    int count_ = 0;
};

} // namespace nxml
