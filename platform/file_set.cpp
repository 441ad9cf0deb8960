// File sets saved through temporaries and a commit note, and their recovery.
#include "platform/file_set.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/paths.h"
#include "platform/sound_pump.h"

void (*gFileSetStepHook)(const char* step) = nullptr;

namespace {

namespace fs = std::filesystem;

constexpr const char* kTemporary = ".saving";
constexpr const char* kCommitNote = ".commit";

std::string temporary_of(const std::string& path)
{
    return path + kTemporary;
}

std::string note_of(const std::string& index_path)
{
    return index_path + kCommitNote;
}

void step(const char* what)
{
    if (gFileSetStepHook) {
        gFileSetStepHook(what);
    }
}

void remove_quietly(const std::string& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}

// What write_file_atomically may leave of an unfinished file.
void remove_unfinished(const std::string& path)
{
    remove_quietly(path);
    remove_quietly(path + ".tmp");
}

// The member names of a commit note, one bare name a line; empty when none.
std::vector<std::string> read_note(const std::string& note)
{
    std::ifstream in(note, std::ios::binary);
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.find('/') == std::string::npos && line != "." && line != "..") {
            names.push_back(line);
        }
    }
    return names;
}

// Renames the temporaries of the named members into place, the last (the index) last.
bool finish_commit(const fs::path& folder, const std::vector<std::string>& names, std::string* error)
{
    for (const std::string& name : names) {
        const std::string path = (folder / name).string();
        std::error_code failed;
        if (!fs::exists(temporary_of(path), failed)) {
            continue;  // renamed before the stop
        }
        fs::rename(temporary_of(path), path, failed);
        if (failed) {
            *error = "File write problems: " + path + " (" + failed.message() + ")";
            return false;
        }
        step("rename");
    }
    return true;
}

}  // namespace

bool recover_file_set(std::span<const std::string> paths, std::string* error)
{
    if (paths.empty()) {
        return true;
    }
    const std::string note = note_of(paths.back());
    remove_unfinished(note + ".tmp");
    std::error_code ignored;
    if (fs::exists(note, ignored)) {
        if (!finish_commit(fs::path(paths.back()).parent_path(), read_note(note), error)) {
            return false;
        }
        remove_quietly(note);
    }
    for (const std::string& path : paths) {
        remove_unfinished(temporary_of(path));
    }
    return true;
}

bool write_file_set(std::span<const SetMember> members, std::string* error)
{
    if (members.empty()) {
        return true;
    }
    const fs::path folder = fs::path(members.back().path).parent_path();
    std::vector<std::string> paths;
    for (const SetMember& m : members) {
        if (fs::path(m.path).parent_path() != folder) {
            *error = "File write problems: " + m.path + " is not in the folder of " + members.back().path;
            return false;
        }
        if (std::find(paths.begin(), paths.end(), m.path) != paths.end()) {
            *error = "File write problems: " + m.path + " is named twice in one save";
            return false;
        }
        paths.push_back(m.path);
    }
    // A save stopped earlier is finished or undone first.
    if (!recover_file_set(paths, error)) {
        return false;
    }
    const auto remove_temporaries = [&] {
        for (const std::string& path : paths) {
            remove_unfinished(temporary_of(path));
        }
    };
    for (const SetMember& m : members) {
        if (!m.write(temporary_of(m.path).c_str(), error)) {
            remove_temporaries();
            return false;
        }
        service_sound();
    }
    // The commit point: once the note is in place the new set is the set.
    std::vector<std::string> bare;
    std::string names;
    for (const std::string& path : paths) {
        bare.push_back(fs::path(path).filename().string());
        names += bare.back() + "\n";
    }
    const std::string note = note_of(members.back().path);
    std::string reason;
    if (!write_file_atomically(note, names.data(), names.size(), &reason)) {
        *error = "File write problems: " + reason;
        remove_temporaries();
        return false;
    }
    if (!finish_commit(folder, bare, error)) {
        return false;
    }
    remove_quietly(note);
    step("remove the commit note");
    return true;
}
