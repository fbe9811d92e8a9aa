#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova {

class HtmlDocument;
class HtmlElement;
class HttpRequest;

// Helpers of the data store's vendor page readers.

// The error number the page readers report for a request that ran out of time.
inline constexpr int32_t kRequestTimeoutNumber = static_cast<int32_t>(0x80072EE2u);

// Opens and sends one synchronous request. Throws ComError when it fails: number
// kRequestTimeoutNumber when a time-out ran out, else the object-error base, with the request's
// description of the failure.
// `headers` are added to the request (name, value).
void SendVendorRequest(HttpRequest& request, std::string_view verb, const std::string& url,
                       const std::vector<std::pair<std::string, std::string>>& headers = {});

// Loads the response into `document` through a stream adapter bound to it and checks that it
// reached "complete". Throws ComError when it cannot be loaded.
void LoadVendorDocument(const HttpRequest& request, HtmlDocument& document);

// The data rows of a table: every row but the first (the heading).
std::vector<HtmlElement*> DataRows(const HtmlElement& table);

// A cell's text with blanks at both ends removed.
std::string CellText(const HtmlElement& cell);

// The texts of a row's cells, trimmed.
std::vector<std::string> RowTexts(const HtmlElement& row);

}  // namespace kestrova
