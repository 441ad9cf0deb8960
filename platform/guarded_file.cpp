// The guarded read and write, the table of open handles and the checked open and create.
#include "platform/guarded_file.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/message_strings.h"
#include "platform/paths.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/types.h"

namespace {

constexpr int kOpenFailedCode = -73;

// Each slot holds an open handle, or -1 when free. The values are written out because elements
// left out would start as 0, which is a valid handle.
int g_open_files[MAX_OPEN_FILES] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// Reads or writes until the count is done, the file ends or an error stops it.
template <class Transfer>
int transfer_all(Transfer transfer, int count)
{
    int done = 0;
    while (done < count) {
        // The transfer is told how much is done and moves its buffer pointer and remaining count
        // by that. For a count of 100, a first result of 60 leads to a call at 60 for the other
        // 40.
        const ssize_t n = transfer(done);
        // End of file (0) and an error (-1) stop the loop alike; the caller learns of either only
        // by a result below count.
        if (n <= 0) {
            break;
        }
        done += static_cast<int>(n);
    }
    return done;
}

// A short transfer closes the handle; it leaves the table too, so that a
// later open that gets the same number is not taken for a double open.
void close_after_failure(int handle)
{
    // Looked up first because unregister_open_file asserts that the handle is listed, and
    // checked_read and checked_write also accept handles that never were.
    if (find_open_file_slot(handle) >= 0) {
        unregister_open_file(handle);
    }
    ::close(handle);
}

}  // namespace

void init_open_file_table()
{
    // Only forgets the handles; any still open are not closed here.
    for (int& slot : g_open_files) {
        slot = -1;
    }
}

int find_open_file_slot(int key)
{
    for (int i = 0; i < MAX_OPEN_FILES; ++i) {
        if (g_open_files[i] == key) {
            return i;
        }
    }
    return -1;
}

void register_open_file(int handle)
{
    int pos = find_open_file_slot(handle);
    VOK_ASSERT(pos == -1);
    // The first search must find nothing, or the handle is entered twice; this one looks for a
    // free slot. With a full table the handle is left out instead of being stored at index -1.
    pos = find_open_file_slot(-1);
    VOK_ASSERT(pos != -1);
    if (pos != -1) {
        g_open_files[pos] = handle;
    }
}

void unregister_open_file(int handle)
{
    const int pos = find_open_file_slot(handle);
    VOK_ASSERT(pos != -1);
    if (pos != -1) {
        g_open_files[pos] = -1;
    }
}

int checked_read(int handle, void* buffer, int count, const char* source_path, int line)
{
    auto* bytes = static_cast<char*>(buffer);
    const int done = transfer_all([&](int at) { return ::read(handle, bytes + at, count - at); }, count);
    if (done < count) {
        // The handle is gone before the error is raised. Should fatal_error return, the caller
        // gets the short count and must not use or close the handle again.
        close_after_failure(handle);
        fatal_error(FATAL_FILE_ACCESS, "Unable to read from file", source_path, line);
    }
    return done;
}

int checked_write(int handle, const void* buffer, int count, const char* source_path, int line)
{
    const auto* bytes = static_cast<const char*>(buffer);
    const int done = transfer_all([&](int at) { return ::write(handle, bytes + at, count - at); }, count);
    if (done < count) {
        close_after_failure(handle);
        fatal_error(FATAL_FILE_ACCESS, message_string(STR_UNABLE_TO_WRITE), source_path, line);
    }
    return done;
}

int load_file_bytes(const char* file_name, void* buffer, long offset, int count)
{
    // A null name gives a quiet -1, while a file that cannot be opened raises the fatal error and
    // gives 0.
    if (file_name == nullptr) {
        return -1;
    }
    const int handle = open_regular_handle(file_name);
    if (handle < 0) {
        fatal_error(FATAL_FILE_ACCESS, "", __FILE__, __LINE__);
        return 0;
    }
    register_open_file(handle);
    if (offset > 0) {
        ::lseek(handle, offset, SEEK_SET);
    }
    auto* bytes = static_cast<char*>(buffer);
    const int done = transfer_all([&](int at) { return ::read(handle, bytes + at, count - at); }, count);
    // The handle is released before the count is checked, so a short read leaves neither an open
    // file nor a used slot.
    unregister_open_file(handle);
    ::close(handle);
    if (done < count) {
        char text[TXT_LEN];
        (void)std::snprintf(text, sizeof text, "filename = (%s)  total_bytes = (%d), len_read=(%d)", file_name, count,
                            done);
        fatal_error(FATAL_SHORT_WHOLE_READ, text, __FILE__, __LINE__);
    }
    return done;
}

int open_file_checked(const char* path)
{
    if (!path) {
        return NO_FILE_PATH;
    }
    // Write access is asked for even if the caller only reads, so a write-protected file ends in
    // the fatal error.
    const int handle = ::open(path, O_RDWR);
    if (handle < 0) {
        fatal_error(kOpenFailedCode, path, __FILE__, __LINE__);
        return -1;
    }
    register_open_file(handle);
    return handle;
}

int create_file_checked(const char* path)
{
    if (!path) {
        return -1;
    }
    // Existing contents are lost at this call, before anything is written. The handle cannot be
    // read from.
    const int handle = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Unlike open_file_checked this raises no error, so the caller must test for -1.
    if (handle < 0) {
        return -1;
    }
    register_open_file(handle);
    return handle;
}

bool file_exists(const char* path)
{
    struct stat info {};
    // True for a folder as well as a file; false whenever stat fails, whatever the cause.
    return path && ::stat(path, &info) == 0;
}

RESET_ENTRY(init_open_file_table);
