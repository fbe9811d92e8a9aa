#pragma once

#include "core/ProgramLauncher.h"

namespace kestrova {

// Starts a program detached with QProcess: the program file is run directly (never a shell) with
// the argument list as given. A program file that does not exist or is not executable is refused
// before the start.
class QtProgramLauncher : public ProgramLauncher {
public:
    bool start(const std::string& program, const std::vector<std::string>& arguments,
               std::string& error) override;
};

}  // namespace kestrova
