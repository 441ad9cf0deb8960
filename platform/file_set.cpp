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

// A temporary, with what write_file_atomically may leave of it unfinished.
void remove_unfinished(const std::string& path)
{
    remove_quietly(path);
    remove_unfinished_write(path);
}

std::vector<std::string> bare_names(std::span<const std::string> paths)
{
    std::vector<std::string> names;
    for (const std::string& path : paths) {
        names.push_back(fs::path(path).filename().string());
    }
    return names;
}

// The member names of a commit note, one bare name a line, that are members
// of this set; empty when none. A line naming anything else (a file of
// another set planted with its temporary) is passed over.
std::vector<std::string> read_note(const std::string& note, const std::vector<std::string>& own)
{
    std::ifstream in(note, std::ios::binary);
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        if (std::find(own.begin(), own.end(), line) != own.end() &&
            std::find(names.begin(), names.end(), line) == names.end()) {
            names.push_back(line);
        }
    }
    return names;
}

// The renames of a commit are made durable before the note goes.
bool sync_commit(const fs::path& folder, std::string* error)
{
    std::string reason;
    if (!sync_folder(folder.string(), &reason)) {
        *error = "File write problems: " + reason;
        return false;
    }
    step("sync the folder");
    return true;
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
    const fs::path folder = fs::path(paths.back()).parent_path();
    remove_unfinished_write(note);
    std::error_code ignored;
    if (fs::exists(note, ignored)) {
        if (!finish_commit(folder, read_note(note, bare_names(paths)), error) || !sync_commit(folder, error)) {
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
        // A rename over a folder or another kind of file would fail after the
        // commit point, with part of the set in place: refused before.
        std::error_code ignored;
        const fs::file_status status = fs::status(m.path, ignored);
        if (fs::exists(status) && !fs::is_regular_file(status)) {
            *error = "File write problems: " + m.path + " is not a file that can be replaced";
            return false;
        }
        paths.push_back(m.path);
    }
    // A folder that is not there yet is made; a save stopped earlier is
    // finished or undone first.
    std::error_code made;
    fs::create_directories(folder, made);
    if (made) {
        *error = "File write problems: the folder " + folder.string() + " cannot be made (" + made.message() + ")";
        return false;
    }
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
    const std::vector<std::string> bare = bare_names(paths);
    std::string names;
    for (const std::string& name : bare) {
        names += name + "\n";
    }
    const std::string note = note_of(members.back().path);
    std::string reason;
    if (!write_file_atomically(note, names.data(), names.size(), &reason)) {
        *error = "File write problems: " + reason;
        remove_temporaries();
        return false;
    }
    if (!finish_commit(folder, bare, error) || !sync_commit(folder, error)) {
        return false;
    }
    remove_quietly(note);
    step("remove the commit note");
    return true;
}
