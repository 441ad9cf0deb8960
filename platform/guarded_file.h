// Guarded access to binary data files: every read and write names its caller's
// source file and line and turns a short transfer into a fatal error, and a
// table of the open handles catches double opens and double closes.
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
