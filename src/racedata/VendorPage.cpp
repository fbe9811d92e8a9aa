/*
 * Carries one vendor page from request to cell texts: the request is sent, its response is loaded
 * into a document, and the rows and trimmed cell texts are taken from that. Failures of sending
 * and loading leave as ComError, but the HTTP status is not judged here, so a caller has to check
 * it between the two steps.
 */
#include "racedata/VendorPage.h"

#include "core/ComError.h"
#include "core/HtmlDocument.h"
#include "core/HtmlElement.h"
#include "core/HttpRequest.h"
#include "core/PersistStreamInit.h"
#include "core/TextHelpers.h"

namespace kestrova {

void SendVendorRequest(HttpRequest& request, std::string_view verb, const std::string& url,
                       const std::vector<std::pair<std::string, std::string>>& headers) {
    // Headers belong to an opened request, so they are set between open and send. The first
    // refused header ends the call before anything is sent.
    if (!request.open(verb, url)) throw ComError(ComError::kObjectErrorBase, request.error());
    for (const auto& [name, value] : headers)
        if (!request.setRequestHeader(name, value))
            throw ComError(ComError::kObjectErrorBase, "The request header " + name + " was refused");
    if (!request.send()) {
        throw ComError(request.timedOut() ? kRequestTimeoutNumber : ComError::kObjectErrorBase,
                       request.error());
    }
}

void LoadVendorDocument(const HttpRequest& request, HtmlDocument& document) {
    PersistStreamInit stream;
    stream.setObject(&document);
    stream.Load(request);
    if (document.readyState() != "complete")
        throw ComError(static_cast<int32_t>(0x80004005u), "The page did not load completely");
}

std::vector<HtmlElement*> DataRows(const HtmlElement& table) {
    std::vector<HtmlElement*> rows = table.rows();
    // A table without rows has no heading to drop, and erasing begin() of an empty vector is
    // undefined.
    if (!rows.empty()) rows.erase(rows.begin());
    return rows;
}

std::string CellText(const HtmlElement& cell) {
    // innerText already folds runs of white space; a full trim also drops line breaks that a
    // <br> at either end leaves.
    std::string text = cell.innerText();
    const size_t first = text.find_first_not_of(" \t\r\n");
    // A cell of blanks alone ends here, as substr would throw on npos. For "\n 12 " first is 2 and
    // last is 3, so two characters are kept.
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return Trim(text.substr(first, last - first + 1));
}

std::vector<std::string> RowTexts(const HtmlElement& row) {
    std::vector<std::string> texts;
    for (const HtmlElement* cell : row.cells()) texts.push_back(CellText(*cell));
    return texts;
}

}  // namespace kestrova
