// Mapping of stored names to host paths, case-insensitive lookup, atomic writes.
#include "platform/paths.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_set.h"

namespace fs = std::filesystem;

// A null name gives an empty string, which find_existing_path answers with "not found".
std::string native_path(const char* stored_name)
{
    std::string name = stored_name ? stored_name : "";
    for (char& c : name) {
        if (c == '\\') {
            c = '/';
        }
    }
    return name;
}

namespace {

bool same_without_case(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is defined for unsigned char values, so a byte above 127 must not reach it as a
        // negative char.
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (std::tolower(ca) != std::tolower(cb)) {
            return false;
        }
    }
    return true;
}

// Empty parts are dropped, so "a//b/" gives "a" and "b"; "." and ".." are kept for the caller to
// judge.
std::vector<std::string> split_components(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char c : path) {
        if (c == '/') {
            if (!part.empty()) {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) {
        parts.push_back(part);
    }
    return parts;
}

}  // namespace

// The name as spelt is tried first, which saves reading folders. Otherwise the walk goes down from
// "/" or "." and takes each component in the spelling found on disk. It does not turn back: once a
// folder is matched, the search stays below it.
std::string find_existing_path(const std::string& stored_name)
{
    std::string native = native_path(stored_name.c_str());
    if (native.empty()) {
        return "";
    }
    std::error_code ec;
    if (fs::exists(native, ec)) {
        return native;
    }
    fs::path current = native[0] == '/' ? fs::path("/") : fs::path(".");
    // Built apart from current, so that a relative name comes back without the "./" that current
    // carries.
    std::string result = native[0] == '/' ? "/" : "";
    for (const std::string& part : split_components(native)) {
        fs::path next = current / part;
        std::string found = part;
        // An exact spelling wins over one that differs in case. A folder that cannot be opened for
        // listing yields no entries, so the search ends with an empty result.
        if (part != "." && part != ".." && !fs::exists(next, ec)) {
            bool matched = false;
            for (const auto& entry : fs::directory_iterator(current, ec)) {
                const std::string candidate = entry.path().filename().string();
                if (same_without_case(candidate, part)) {
                    found = candidate;
                    next = current / candidate;
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                return "";
            }
        }
        current = next;
        if (!result.empty() && result.back() != '/') {
            result += '/';
        }
        result += found;
    }
    return result;
}

bool is_contained_name(const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        return false;
    }
    // Separators are mapped first, so that a ".." between backslashes is seen as well. It counts
    // as a whole component only: "a..b" passes, "a\..\b" does not.
    const std::string native = native_path(name);
    if (native[0] == '/' || native.find(':') != std::string::npos) {
        return false;
    }
    for (const std::string& part : split_components(native)) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

int open_regular_handle(const char* host_path)
{
    if (!host_path) {
        return -1;
    }
    // Non-blocking, so that opening a pipe with no writer does not wait.
    const int handle = ::open(host_path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) {
        return -1;
    }
    struct stat status {};
    // Asked of the open handle and not of the path, so the answer is about the very file that will
    // be read.
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(handle);
        return -1;
    }
    ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);
    return handle;
}

std::FILE* open_regular_file(const char* host_path)
{
    const int handle = open_regular_handle(host_path);
    if (handle < 0) {
        return nullptr;
    }
    // From here the stream owns the handle and fclose closes it; when fdopen fails, the handle
    // still belongs to this method and is closed below.
    std::FILE* file = ::fdopen(handle, "rb");
    if (!file) {
        ::close(handle);
    }
    return file;
}

std::string unfinished_write_of(const std::string& host_path)
{
    return host_path + ".tmp";
}

void remove_unfinished_write(const std::string& host_path)
{
    std::error_code ignored;
    std::filesystem::remove(unfinished_write_of(host_path), ignored);
}

bool sync_folder(const std::string& folder, std::string* error)
{
    const int handle = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = handle >= 0 && ::fsync(handle) == 0;
    // Saved at once, because the close below may change errno before the text is made.
    const int failed = errno;
    if (handle >= 0) {
        ::close(handle);
    }
    if (!synced && error) {
        *error = "cannot sync the folder " + folder + ": " + std::strerror(failed);
    }
    return synced;
}

bool write_file_atomically(const std::string& host_path, const void* data, std::size_t size, std::string* error)
{
    const std::string temp = unfinished_write_of(host_path);
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        if (error) {
            *error = "cannot create " + temp + ": " + std::strerror(errno);
        }
        return false;
    }
    const bool written = std::fwrite(data, 1, size, f) == size;
    // fflush hands the stream's buffer to the system and fsync then puts it on the disk; the other
    // way round the last bytes would be missed. The close is a statement of its own, so it runs
    // after a failed write too.
    const bool flushed = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
    const bool closed = std::fclose(f) == 0;
    // The hook hears "write" while the target is still the old file, and "rename" once the new one
    // is in its place.
    if (written && flushed && closed && gFileSetStepHook) {
        gFileSetStepHook("write");
    }
    if (!written || !flushed || !closed) {
        if (error) {
            *error = "cannot write " + temp + ": " + std::strerror(errno);
        }
        (void)std::remove(temp.c_str());
        return false;
    }
    // The temporary lies in the target's folder, hence on one file system, as rename needs. Making
    // the renamed entry itself durable is left to sync_folder, which is not called here.
    if (std::rename(temp.c_str(), host_path.c_str()) != 0) {
        if (error) {
            *error = "cannot rename " + temp + " to " + host_path + ": " + std::strerror(errno);
        }
        (void)std::remove(temp.c_str());
        return false;
    }
    if (gFileSetStepHook) {
        gFileSetStepHook("rename");
    }
    return true;
}
