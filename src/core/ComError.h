#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace kestrova {

// A run-time error raised to the caller, carrying the number and the description that the
// caller's error trap logs or shows. Thrown by objects that have no error trap of their own
// (the stream adapter, the request factory); the procedures that use them catch it.
class ComError : public std::exception {
public:
    ComError(int32_t number, std::string description);

    int32_t number() const noexcept { return m_number; }
    const std::string& description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_description.c_str(); }

    // "Object variable or With block variable not set".
    static constexpr int32_t kObjectNotSet = 91;
    // Base of the object-defined error numbers (0x80040000).
    static constexpr int32_t kObjectErrorBase = static_cast<int32_t>(0x80040000u);

private:
    int32_t m_number;
    std::string m_description;
};

}  // namespace kestrova
