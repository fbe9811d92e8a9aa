/*
 * Builds the error from its number and description, moving the text in.
 */
#include "core/ComError.h"

#include <utility>

namespace kestrova {

ComError::ComError(int32_t number, std::string description)
    : m_number(number), m_description(std::move(description)) {}

}  // namespace kestrova
