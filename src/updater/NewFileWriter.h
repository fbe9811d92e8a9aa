#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova {

// Writes a file that must not exist yet, in pieces. Unless finish() succeeds, the destructor
// removes what was written, so a failed download leaves no partial file behind.
class NewFileWriter {
public:
    NewFileWriter() = default;
    ~NewFileWriter();
    NewFileWriter(const NewFileWriter&) = delete;
    NewFileWriter& operator=(const NewFileWriter&) = delete;

    // Creates the file; false (with `error`) when it exists or cannot be created.
    bool open(const std::string& path, std::string& error);
    bool write(std::string_view bytes, std::string& error);
    // Flushes and closes the file and keeps it.
    bool finish(std::string& error);
    // Closes and removes the file.
    void discard();

    int64_t bytesWritten() const { return m_written; }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_kept = false;
    int64_t m_written = 0;
};

}  // namespace kestrova
