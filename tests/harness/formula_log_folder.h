// The combat-log switch for one test (on unless it is given off), with a
// scratch folder of the test's own as the current folder, where the formula log "ulto.log" is written, so
// that no run of the tests leaves the log in the folder it was started from.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/trace_log.h"

class FormulaLogFolder {
public:
    explicit FormulaLogFolder(int combat_log = 1) : previous_(std::filesystem::current_path())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ironvale-formula-log-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            throw std::runtime_error("no temporary folder for the formula log");
        }
        folder_ = pattern;
        std::filesystem::current_path(folder_);
        command_line_combat_log = combat_log;
    }
    ~FormulaLogFolder()
    {
        command_line_combat_log = 0;
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(folder_, ignored);
    }
    FormulaLogFolder(const FormulaLogFolder&) = delete;
    FormulaLogFolder& operator=(const FormulaLogFolder&) = delete;

    // The folder the log is written in, and the one the test started in.
    const std::filesystem::path& folder() const { return folder_; }
    const std::filesystem::path& previous() const { return previous_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};
