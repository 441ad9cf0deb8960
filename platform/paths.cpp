// Conversion of stored file names to host names.
#include "platform/paths.h"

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
