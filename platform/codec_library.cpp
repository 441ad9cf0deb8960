// The video codec libraries opened by name on first use.
#include "platform/codec_library.h"

#include <dlfcn.h>

namespace {

#define IRONVALE_STRING(x) #x
// Two macros are needed: the version macro is expanded while it passes through this one, and only
// then turned into text. A major version of 58 gives "libavutil.so.58".
#define IRONVALE_SONAME(lib, major) "lib" lib ".so." IRONVALE_STRING(major)

// In the order they depend on each other.
const char* const kLibraries[] = {
    IRONVALE_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
    IRONVALE_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
    IRONVALE_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
    IRONVALE_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
};
constexpr int kLibraryCount = sizeof kLibraries / sizeof kLibraries[0];

CodecLibrary g_library;
bool g_tried = false;
bool g_loaded = false;
std::string g_fault;

// Fills g_library entry by entry and stops at the first miss. The entries found by then stay set,
// but g_loaded remains false, so callers get no pointer to them. The handles are not closed, since
// the function pointers must stay valid.
bool load(std::string* fault)
{
    void* handles[kLibraryCount] = {};
    for (int i = 0; i < kLibraryCount; ++i) {
        handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            const char* why = dlerror();
            *fault = std::string("the video library ") + kLibraries[i] + " cannot be loaded" +
                     (why ? std::string(": ") + why : "");
            return false;
        }
    }
    // Tries each library in turn, so the function list need not say which one holds a name.
    const auto find = [&handles](const char* name) -> void* {
        for (void* handle : handles) {
            if (void* symbol = dlsym(handle, name)) {
                return symbol;
            }
        }
        return nullptr;
    };
// decltype takes each pointer's type from the FFmpeg headers, so the calls are checked against the
// real signatures.
#define IRONVALE_CODEC_FIND(name)                                                                                      \
    g_library.name = reinterpret_cast<decltype(&::name)>(find(#name));                                                 \
    if (!g_library.name) {                                                                                             \
        *fault = "the video libraries have no function " #name;                                                        \
        return false;                                                                                                  \
    }
    IRONVALE_CODEC_FUNCTIONS(IRONVALE_CODEC_FIND)
#undef IRONVALE_CODEC_FIND
    return true;
}

}  // namespace

const CodecLibrary* load_codec_library(std::string* error)
{
    // One attempt is made for the whole run. A failure is kept with its text and reported again
    // without another dlopen.
    if (!g_tried) {
        g_tried = true;
        g_loaded = load(&g_fault);
    }
    if (!g_loaded) {
        if (error) {
            *error = g_fault;
        }
        return nullptr;
    }
    return &g_library;
}
