// The path service: stored file names use '\' as the folder separator and any
// case; this maps them onto the host file system, finds existing files without
// regard to case, refuses names that would leave their data folder, and writes
// files through a temporary file renamed into place.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The stored name with every '\' turned into '/'.
std::string native_path(const char* stored_name);

// The host path of an existing file or folder whose stored name matches
// without regard to case, component by component; empty when there is none.
std::string find_existing_path(const std::string& stored_name);

// True for a name that stays inside the folder it is looked up in: relative,
// no drive, no ".." component.
bool is_contained_name(const char* name);

// Opens a file for binary reading only when it is a regular file: a named
// pipe, a device or a folder in a data file's place is refused (null) rather
// than read, so that a load never waits on it.
std::FILE* open_regular_file(const char* host_path);
// The same as a read-only handle; -1 when refused.
int open_regular_handle(const char* host_path);

// Writes the bytes to a temporary file beside the target and renames it over
// the target, so a failed write never leaves a half-written file. On failure
// returns false with the reason in "error".
bool write_file_atomically(const std::string& host_path, const void* data, std::size_t size, std::string* error);
// The temporary that write_file_atomically writes beside the target, which a
// write stopped before its rename leaves behind.
std::string unfinished_write_of(const std::string& host_path);
// Removes that temporary, if there is one; the target stays as it is.
void remove_unfinished_write(const std::string& host_path);

// Makes the renames and removals done in a folder durable (fsync of the
// folder itself). False with the reason when the folder cannot be synced.
bool sync_folder(const std::string& folder, std::string* error);
