// Sets of files saved together (a scenario set, a saved game): written so that
// a save stopped at any moment leaves either the whole old set or the whole
// new set once the set is next read or written, never a mix.
#pragma once

#include <functional>
#include <span>
#include <string>

// One file of a set being saved: its host path and the writer that writes it
// to the path given.
struct SetMember {
    std::string path;
    std::function<bool(const char* path, std::string* error)> write;
};

// Writes every member to its own temporary beside it (the member's path plus
// ".saving"); when all are written, a commit note beside the last member (the
// index) names them, and then each is renamed into place, the index last, the
// folder is synced so that the renames last, and the note removed. Every
// member lies in the folder of the last one, no two members share a path,
// and none stands where a folder or another file that is not a regular file
// is (a fault otherwise, before anything is written); a folder that is not
// there is made.
// A save stopped before the note leaves the old set; one stopped after it is
// finished by the next recover_file_set. On a fault the temporaries are
// removed and the set's files are as they were (a rename that fails after the
// note excepted, which the error names and the next recovery finishes).
bool write_file_set(std::span<const SetMember> members, std::string* error);

// Finishes or undoes a save of the set that was stopped: the members named by
// a commit note beside the last path are renamed into place from their
// temporaries (only names of this set's own paths: a note's other lines are
// passed over); without a note, the temporaries of the paths are removed. The
// host paths are those a save of the set writes, the index last. False with
// the fault when a rename failed; the note then stays for the next try.
bool recover_file_set(std::span<const std::string> paths, std::string* error);

// Test-only: called after every write and every rename that a file set's save
// makes, with what was done, so that a test can stop a save at any step.
extern void (*gFileSetStepHook)(const char* step);
