/*
 * Finds the odds and popularity of a combination by building a hash index over a store grid the
 * first time a bet type needs it. GetKumiOZ maps the type to a grid, has index() build or reuse
 * that grid's entry, and reads the cells from the matching row. The index keeps row numbers and a
 * pointer to the grid, not copies of the texts, so an OddsIndex must not be used after the store
 * has replaced or reordered its grids.
 */
#include "purchase/OddsIndex.h"

#include "core/Currency.h"

namespace kestrova {

namespace {
// The key of a horse number read as a number; "" when it is not one.
std::string horseKey(std::string_view text, bool truncate) {
    // Keys are the raw fixed-point value, so "1" and "01" both become "10000" and meet in the map
    // whatever their padding.
    const auto v = ParseCurrency(text);
    if (!v) return {};
    if (!truncate) return std::to_string(v->raw());
    // The code's integer value: the largest whole number not above it.
    int64_t whole = v->raw() / Currency::kScale;
    // Integer division cuts toward zero, so a negative fraction needs one step down: -1.5 is raw
    // -15000, the division gives -1 and the key stands for -2.
    if (v->raw() < 0 && v->raw() % Currency::kScale != 0) --whole;
    return std::to_string(whole * Currency::kScale);
}
}  // namespace

int OddsGridId(int sikiCd) {
    // Types 0 and 1 share grid 5 and type 7 gives 11, the last slot of m_indexes.
    return sikiCd == 0 ? 5 : 4 + sikiCd;
}

// The source is held by reference and must outlive the index.
OddsIndex::OddsIndex(OddsGridSource& source, std::string raceKey1, std::string raceKey2)
    : m_source(source), m_key1(std::move(raceKey1)), m_key2(std::move(raceKey2)) {}

OddsIndex::Index& OddsIndex::index(int gridId) {
    Index& ix = m_indexes[static_cast<size_t>(gridId)];
    if (ix.built) return ix;
    // Marked as built before the early return below, so a missing or empty grid is not asked for
    // again by later look-ups.
    ix.built = true;
    // Asked before the grid is examined, because a failed download has to be known even when there
    // is no grid to read.
    ix.failed = m_source.fetchFailed(static_cast<int16_t>(gridId));
    const Grid* g = m_source.oddsGrid(static_cast<int16_t>(gridId));
    if (!g || g->rows() <= 1) return ix;
    ix.grid = g;
    const bool byHorse = gridId == 5;
    for (int r = 0; r < g->rows(); ++r) {
        // The grid can hold several races; rows of the others are left out, so the combination
        // alone is enough as the key.
        if (g->text(r, 0) != m_key1 || g->text(r, 1) != m_key2) continue;
        std::string key = byHorse ? horseKey(g->text(r, 3), false) : g->text(r, 2);
        if (byHorse && key.empty()) continue;
        ix.rows.emplace(std::move(key), r);  // keeps the first row of a key
    }
    return ix;
}

void OddsIndex::GetKumiOZ(int sikiCd, std::string_view code, std::string& odds, std::string& ninki) {
    odds.clear();
    ninki.clear();
    if (sikiCd < 0 || sikiCd > 7) return;
    Index& ix = index(OddsGridId(sikiCd));
    const std::string key = sikiCd <= 1 ? horseKey(code, true) : std::string(code);
    // With no grid or an unreadable horse number the look-up takes the same path as a combination
    // that is not found.
    const auto it = ix.grid && !key.empty() ? ix.rows.find(key) : ix.rows.end();
    if (it == ix.rows.end()) {
        // The failure mark is used only when no row matched; a row that is present returns its own
        // cells even if the last download failed.
        if (ix.failed) odds = kOddsNotFetchedOdds;
        return;
    }
    const int r = it->second;
    // Types 0 and 1 read the same row of the shared grid and differ only in the columns.
    if (sikiCd == 0) {
        odds = ix.grid->text(r, 5);
        ninki = ix.grid->text(r, 13);
    } else if (sikiCd == 1) {
        odds = ix.grid->text(r, 6);
        ninki = ix.grid->text(r, 14);
    } else {
        odds = ix.grid->text(r, 3);
        ninki = ix.grid->text(r, 4);
    }
}

}  // namespace kestrova
