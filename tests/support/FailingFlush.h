#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/FileIO.h"

namespace kestrova::test {

// While it lives, the file layer's flushes (core/FileIO.h) fail as a failing disk's do (EIO) where
// `fails` says so: it is asked with the path to be flushed and the flush's index from 0, counted
// from when this was made. flushes() tells how many were asked for.
class FailingFlush {
public:
    using Rule = std::function<bool(const std::string& path, int index)>;
    explicit FailingFlush(Rule fails) : m_fails(std::move(fails)) {
        SetFlushFault([this](const std::string& path) {
            const bool fails = m_fails(path, m_count++);
            if (fails) m_failed.push_back(path);
            return fails;
        });
    }
    // The `index`-th flush fails; a negative index fails none.
    static Rule At(int index) {
        return [index](const std::string&, int k) { return k == index; };
    }
    // Every flush of that path fails.
    static Rule Of(std::string path) {
        return [path = std::move(path)](const std::string& p, int) { return p == path; };
    }
    ~FailingFlush() { SetFlushFault({}); }
    FailingFlush(const FailingFlush&) = delete;
    FailingFlush& operator=(const FailingFlush&) = delete;

    int flushes() const { return m_count; }
    // The paths whose flush failed, in order.
    const std::vector<std::string>& failed() const { return m_failed; }

private:
    Rule m_fails;
    std::vector<std::string> m_failed;
    int m_count = 0;
};

}  // namespace kestrova::test
