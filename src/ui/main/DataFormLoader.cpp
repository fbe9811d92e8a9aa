/*
 * Keeps the live store in g_current and parks replaced or killed ones in g_retired. Load, Unload
 * and the store's own unload handler all go through Retire, which hands over ownership;
 * PruneRetired later frees the parked stores that are not refreshing.
 */
#include "ui/main/DataFormLoader.h"

#include <algorithm>
#include <vector>

#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"

namespace kestrova {
namespace {

DataFormLoader::Factory g_factory;
std::unique_ptr<frmDG> g_current;
std::vector<std::unique_ptr<frmDG>> g_retired;

void Retire(frmDG* store) {
    // A second call for the same store finds it no longer current and does nothing.
    if (!store || g_current.get() != store) return;
    if (DataForm == store) DataForm = nullptr;
    g_retired.push_back(std::move(g_current));
}

}  // namespace

void DataFormLoader::setFactory(Factory factory) {
    g_factory = std::move(factory);
}

frmDG* DataFormLoader::Load() {
    Unload();
    if (!g_factory) return nullptr;
    std::unique_ptr<frmDG> store = g_factory();
    if (!store) return nullptr;
    frmDG* raw = store.get();
    // kill() may run inside one of the store's own procedures: retire it, delete it later.
    raw->setUnloadHandler([raw] { Retire(raw); });
    g_current = std::move(store);
    DataForm = raw;
    raw->Form_Load();
    // Form_Load may end with this store retired or replaced, so raw is returned only while
    // DataForm still points to it.
    return DataForm == raw ? raw : nullptr;
}

void DataFormLoader::Unload() {
    Retire(g_current.get());
    PruneRetired();
}

void DataFormLoader::PruneRetired() {
    std::erase_if(g_retired, [](const std::unique_ptr<frmDG>& s) { return !s->refreshing(); });
}

size_t DataFormLoader::retiredCount() {
    return g_retired.size();
}

}  // namespace kestrova
