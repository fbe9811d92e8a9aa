#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "core/HtmlElement.h"

namespace kestrova {

// The elements of a document in document order, in large blocks that never move: an element's
// address stays valid as more are added. A large page has tens of thousands of elements; a block
// holds many of them, so that adding and freeing them costs few allocations.
//
// clear() empties the elements but keeps the blocks, and each element keeps the room of its
// strings and lists: the next page loaded into the same store reuses them instead of freeing tens
// of thousands of small allocations and making them again. The memory goes with the store.
class HtmlElementStore {
public:
    // Past the size, every element is empty (fresh, or emptied by clear()).
    HtmlElement& emplace_back() {
        if (m_size == m_blocks.size() * kBlock) m_blocks.emplace_back(new HtmlElement[kBlock]);
        return (*this)[m_size++];
    }
    void clear() {
        for (size_t i = 0; i < m_size; ++i) (*this)[i].reset();
        m_size = 0;
    }
    bool empty() const { return m_size == 0; }
    size_t size() const { return m_size; }
    HtmlElement& front() const { return (*this)[0]; }
    HtmlElement& operator[](size_t i) const { return m_blocks[i / kBlock][i % kBlock]; }

    class iterator {
    public:
        iterator(const HtmlElementStore* store, size_t at) : m_store(store), m_at(at) {}
        HtmlElement& operator*() const { return (*m_store)[m_at]; }
        iterator& operator++() {
            ++m_at;
            return *this;
        }
        bool operator!=(const iterator& other) const { return m_at != other.m_at; }

    private:
        const HtmlElementStore* m_store;
        size_t m_at;
    };
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, m_size}; }

private:
    static constexpr size_t kBlock = 512;  // some 70 KB, below the size the C library maps anew
    std::vector<std::unique_ptr<HtmlElement[]>> m_blocks;
    size_t m_size = 0;
};

}  // namespace kestrova
