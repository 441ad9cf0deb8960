// Guarded access to binary data files: every read and write names its caller's
// source file and line and turns a short transfer into a fatal error, and a
// table of the open handles catches double opens and double closes; the
// checked open and create enter their handles in that table.
#pragma once

#include <cstddef>

inline constexpr int MAX_OPEN_FILES = 20;

void init_open_file_table();
void register_open_file(int handle);
void unregister_open_file(int handle);
// Index of the first slot holding the key, or -1; the key -1 finds a free slot.
int find_open_file_slot(int key);

int checked_read(int handle, void* buffer, int count, const char* source_path, int line);
int checked_write(int handle, const void* buffer, int count, const char* source_path, int line);

// Reads count bytes from offset of the file into the buffer; the bytes read,
// or -1 for a null name.
int load_file_bytes(const char* file_name, void* buffer, long offset, int count);

// An existing file opened for reading and writing, entered in the open-file
// table; -9999 for a null path; the fatal error box (code -73) when it cannot
// be opened.
inline constexpr int NO_FILE_PATH = -9999;
int open_file_checked(const char* path);
// A file created or emptied for writing, entered in the open-file table; -1
// for a null path or when it cannot be created.
int create_file_checked(const char* path);
bool file_exists(const char* path);
