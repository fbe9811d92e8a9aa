/*
 * Shares one fetch per key: the first caller stores a future under the lock, then fetches with the
 * lock released so other keys are not held up.
 */
#include "racedata/jra/JraPageMemo.h"

namespace kestrova {

std::optional<std::string> JraPageMemo::text(const std::string& key, const Fetch& fetch, bool& fetched) {
    std::promise<std::optional<std::string>> promise;
    std::shared_future<std::optional<std::string>> page;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_pages.find(key);
        fetched = it == m_pages.end();
        if (fetched)
            m_pages.emplace(key, promise.get_future().share());
        else
            page = it->second;
    }
    if (!fetched) return page.get();  // the fetching walk's request ends by its own time-outs
    std::optional<std::string> text;
    try {
        text = fetch();
    } catch (...) {
        // Waiting walks get nothing instead of a broken promise; the key stays, so later calls do
        // not retry.
        promise.set_value(std::nullopt);
        throw;
    }
    promise.set_value(text);
    return text;
}

size_t JraPageMemo::size() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pages.size();
}

}  // namespace kestrova
