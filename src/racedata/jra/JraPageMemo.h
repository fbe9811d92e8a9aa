#pragma once

#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace kestrova {

// The pages that the walks of one race opening share (the odds and result sites' first page and
// meeting page): each is fetched once, by the first walk that asks for it, while walks running
// on other threads that ask for it meanwhile wait for that fetch. A memo lives for one opening
// only, so what it holds is never older than the opening.
class JraPageMemo {
public:
    using Fetch = std::function<std::optional<std::string>()>;

    // The page text of `key`; nothing when its fetch failed. `fetched` tells the caller whether it
    // made the request itself (and so has reported a failure already).
    std::optional<std::string> text(const std::string& key, const Fetch& fetch, bool& fetched);

    // How many pages were fetched through the memo.
    size_t size() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_future<std::optional<std::string>>> m_pages;
};

}  // namespace kestrova
