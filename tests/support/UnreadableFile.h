#pragma once

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kestrova::test {

// Files that a reader cannot read, made in a test's sandbox.
//
// While a NoPermissionOverride lives, the calling thread lacks the capabilities that let root
// read any file, so a file without read permission cannot be opened even when the tests run as
// root.
class NoPermissionOverride {
public:
    NoPermissionOverride() {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        m_saved = syscall(SYS_capget, &m_header, m_caps) == 0;
        if (!m_saved) return;
        __user_cap_data_struct reduced[2] = {m_caps[0], m_caps[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &m_header, reduced);
    }
    ~NoPermissionOverride() {
        if (m_saved) syscall(SYS_capset, &m_header, m_caps);
    }
    NoPermissionOverride(const NoPermissionOverride&) = delete;
    NoPermissionOverride& operator=(const NoPermissionOverride&) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_caps[2]{};
    bool m_saved = false;
};

// A file that exists but has no read permission; true when it indeed cannot be opened (call it
// while a NoPermissionOverride lives).
inline bool MakeUnopenable(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
    ::chmod(file.c_str(), 0);
    return !std::ifstream(file, std::ios::binary).is_open();
}

// A regular file whose read fails with an I/O error (EIO): a link to this process's memory,
// whose first page is never mapped.
inline void MakeFailingRead(const std::filesystem::path& file) {
    std::filesystem::create_symlink("/proc/self/mem", file);
}

}  // namespace kestrova::test
