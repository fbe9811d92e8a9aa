// The data store's handlers of the JRA client's page events. Each receives the race's page while
// the client's method runs and writes the rows of its grid (the result grid, or an odds grid with
// its heading row and popularity ranks), advancing CurRow; the odds handlers load their page
// through the shared stream adapter into the shared document, which the refresh has bound.
#include "core/SsLogging.h"
#include "racedata/frmDG.h"
#include "racedata/jra/CombinationOddsParser.h"
#include "racedata/jra/OddsPageHeading.h"
#include "racedata/jra/RaceResultParser.h"
#include "racedata/jra/TanPukuOddsParser.h"

namespace kestrova {

namespace {

// Loads an odds page into the shared document; false (logged) when it cannot be loaded.
bool loadShared(std::unique_ptr<PersistStreamInit>& stream, std::unique_ptr<HtmlDocument>& document,
                const ResponseStream& page, const char* label) {
    if (!stream) stream = std::make_unique<PersistStreamInit>();
    if (!document) document = std::make_unique<HtmlDocument>();
    return LoadOddsPage(*stream, *document, page, label);
}

}  // namespace

void frmDG::jra_SetRaceRest(std::string& InHTML, bool& /*Cancel*/) {
    ParseRaceResult(InHTML, GridRaceRest, CurRow, "frmDG:jra_SetRaceRest");
}

void frmDG::jra_SetGridOzTanPuku(ResponseStream& ResponceStream, bool& /*Cancel*/) {
    constexpr const char* kLabel = "frmDG:jra_SetGridOzTanPuku";
    AppLog.TraceLog(kLabel);
    if (loadShared(m_stream, m_document, ResponceStream, kLabel))
        ParseTanPukuOdds(*m_document, GridOzTanPuku, CurRow, kLabel);
}

#define KESTROVA_COMBINATION_HANDLER(Handler, GridName, Kind)                                   \
    void frmDG::Handler(ResponseStream& ResponceStream, bool& /*Cancel*/) {                     \
        constexpr const char* kLabel = "frmDG:" #Handler;                                       \
        AppLog.TraceLog(kLabel);                                                                \
        if (loadShared(m_stream, m_document, ResponceStream, kLabel))                           \
            ParseCombinationOdds(CombinationKind::Kind, *m_document, GridName, CurRow, kLabel); \
    }

KESTROVA_COMBINATION_HANDLER(jra_SetGridOzWaku, GridOzWaku, Waku)
KESTROVA_COMBINATION_HANDLER(jra_SetGridOzUmaRen, GridOzUmaRen, UmaRen)
KESTROVA_COMBINATION_HANDLER(jra_SetGridOzWide, GridOzWide, Wide)
KESTROVA_COMBINATION_HANDLER(jra_SetGridOzUmaTan, GridOzUmaTan, UmaTan)
KESTROVA_COMBINATION_HANDLER(jra_SetGridOz3Ren, GridOz3Ren, Fuku3)
KESTROVA_COMBINATION_HANDLER(jra_SetGridOz3Tan, GridOz3Tan, Tan3)

#undef KESTROVA_COMBINATION_HANDLER

}  // namespace kestrova
