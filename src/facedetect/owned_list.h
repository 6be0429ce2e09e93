// A doubly linked list that owns its items, for records that move between lists without being copied.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>

#include "common/allocator.h"

namespace zel::facedetect {

struct ListLink {
    ListLink* next = this;
    ListLink* previous = this;
};

// Lists that exchange items share one allocator.
template <typename Item>
class OwnedList {
public:
    // Looks one item ahead: a loop may erase its current item or move it to another list, but no other of this list.
    template <typename Visited>
    class Iterator {
    public:
        explicit Iterator(const ListLink* link) : link_(link), next_(link->next) {}

        Visited& operator*() const { return *static_cast<Visited*>(const_cast<ListLink*>(link_)); }
        Iterator& operator++() { return *this = Iterator(next_); }
        bool operator==(const Iterator& other) const { return link_ == other.link_; }

    private:
        const ListLink* link_;
        const ListLink* next_;
    };

    explicit OwnedList(Allocator& allocator) : allocator_(allocator) {}
    OwnedList(const OwnedList&) = delete;
    OwnedList& operator=(const OwnedList&) = delete;
    ~OwnedList() { Clear(); }

    Iterator<Item> begin() { return Iterator<Item>(anchor_.next); }
    Iterator<Item> end() { return Iterator<Item>(&anchor_); }
    Iterator<const Item> begin() const { return Iterator<const Item>(anchor_.next); }
    Iterator<const Item> end() const { return Iterator<const Item>(&anchor_); }
    bool empty() const { return anchor_.next == &anchor_; }

    size_t Count() const {
        size_t count = 0;
        for (const ListLink* link = anchor_.next; link != &anchor_; link = link->next) ++count;
        return count;
    }

    // The item after `item`, the first one for null, and null after the last.
    Item* After(const Item* item) {
        ListLink* link = item ? item->next : anchor_.next;
        return link == &anchor_ ? nullptr : static_cast<Item*>(link);
    }

    // A new, value-initialised item at the end.
    Result<Item*> Append() {
        ZEL_TRY_ASSIGN(Owned<Item> item, New<Item>(allocator_));
        Adopt(*item);
        return item.release();
    }

    // Moves an item from whichever list holds it to the end of this one.
    void Adopt(Item& item) {
        Unlink(item);
        item.next = &anchor_;
        item.previous = anchor_.previous;
        anchor_.previous->next = &item;
        anchor_.previous = &item;
    }

    void AdoptAll(OwnedList& other) {
        for (Item& item : other) Adopt(item);
    }

    // The item may be in any list.
    void Erase(Item& item) {
        Unlink(item);
        Delete(allocator_, &item);
    }

    void EraseIf(std::predicate<const Item&> auto condition) {
        for (Item& item : *this) {
            if (std::invoke(condition, item)) Erase(item);
        }
    }

    void Clear() {
        for (Item& item : *this) Erase(item);
    }

private:
    static void Unlink(ListLink& link) {
        link.previous->next = link.next;
        link.next->previous = link.previous;
    }

    Allocator& allocator_;
    ListLink anchor_;
};

}  // namespace zel::facedetect
