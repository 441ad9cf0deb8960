// Stored file names use '\' as the folder separator; this turns one into a
// name the host file system takes.
#pragma once

#include <string>

std::string native_path(const char* stored_name);
