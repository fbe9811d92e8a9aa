/*
 * Gives each test a directory of its own and swaps one environment variable around it, with
 * byte-exact file helpers beside. A derived fixture that overrides SetUp or TearDown must call
 * these too, SetUp before using path() or dir(). The environment belongs to the whole process, so
 * tests cannot overlap on threads.
 */
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace kestrova::test {

// A fresh temporary folder per test, removed afterwards. KESTROVA_HOME points at it while the test
// runs, so the install folder, the settings file and appdata live there.
class Sandbox : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id separates executables running at once, the counter tests within one:
        // process 4242's second sandbox ends in "4242-1".
        m_dir = std::filesystem::temp_directory_path() /
                ("kestrova-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        // Process ids recur, so a killed run may have left this folder behind.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        const char* old = std::getenv("KESTROVA_HOME");
        m_hadHome = old != nullptr;
        // Copied now, because setenv may invalidate the pointer.
        if (old) m_oldHome = old;
        setenv("KESTROVA_HOME", m_dir.c_str(), 1);
    }
    void TearDown() override {
        if (m_hadHome)
            setenv("KESTROVA_HOME", m_oldHome.c_str(), 1);
        else
            unsetenv("KESTROVA_HOME");
        // With an error code, a failed removal does not throw.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    const std::filesystem::path& dir() const { return m_dir; }

    static std::string readFile(const std::string& p) {
        // A file that cannot be opened reads as empty.
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void writeFile(const std::string& p, const std::string& bytes) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

private:
    std::filesystem::path m_dir;
    std::string m_oldHome;
    bool m_hadHome = false;
};

// The bytes of a file under tests/fixtures.
inline std::string fixture(const std::string& name) {
    std::ifstream in(std::string(KESTROVA_FIXTURES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace kestrova::test
