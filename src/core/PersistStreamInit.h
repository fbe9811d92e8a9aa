#pragma once

#include <string_view>

namespace kestrova {

class HtmlDocument;
class HttpRequest;

// The stream adapter: binds an HTML document and loads response bytes into it. It does not own
// the document. It has no error trap of its own: its failures are thrown as ComError to the
// caller, whose trap handles them.
class PersistStreamInit {
public:
    // Binds a document (null unbinds).
    void setObject(HtmlDocument* document) { m_object = document; }
    HtmlDocument* object() const { return m_object; }

    // Loads the response body into the bound document, decoded by the response's charset (or, if
    // it names none, the page's own). Throws ComError 91 ("Object variable or With block variable
    // not set") when no document is bound, or ComError E_FAIL with the document's error() when
    // the page cannot be loaded.
    void Load(const HttpRequest& request);
    void Load(std::string_view bytes, std::string_view charset = {});

private:
    HtmlDocument* m_object = nullptr;
};

}  // namespace kestrova
