/*
 * Hands response bytes to the bound HTML document and turns its failures into ComError. The
 * request overload only unpacks body and charset, so both overloads share the same checks.
 */
#include "core/PersistStreamInit.h"

#include "core/ComError.h"
#include "core/HtmlDocument.h"
#include "core/HttpRequest.h"

namespace kestrova {

namespace {
constexpr int32_t kUnspecifiedFailure = static_cast<int32_t>(0x80004005u);  // E_FAIL
}

void PersistStreamInit::Load(const HttpRequest& request) {
    Load(request.responseBody(), request.charset());
}

void PersistStreamInit::Load(std::string_view bytes, std::string_view charset) {
    // Checked before the pointer is used, as setObject may have unbound the document.
    if (!m_object) throw ComError(ComError::kObjectNotSet, "Object variable or With block variable not set");
    if (!m_object->load(bytes, charset))
        throw ComError(kUnspecifiedFailure,
                       m_object->error().empty() ? "Unspecified error" : m_object->error());
}

}  // namespace kestrova
