#pragma once

#include <string>
#include <vector>

namespace kestrova {

// Starts another program, detached: the program file and its arguments as a list, each argument
// handed over as it is, never through a shell. The UI layer installs a QProcess implementation;
// tests install a recording one.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // True when the program was started; otherwise false and `error` describes why.
    virtual bool start(const std::string& program, const std::vector<std::string>& arguments,
                       std::string& error) = 0;
};

// Installs the launcher (nullptr removes it). The caller keeps ownership.
void SetProgramLauncher(ProgramLauncher* launcher);
ProgramLauncher* CurrentProgramLauncher();

// Starts through the installed launcher. False (with the reason in `error` when given) when none
// is installed or the start failed.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  std::string* error = nullptr);

}  // namespace kestrova
