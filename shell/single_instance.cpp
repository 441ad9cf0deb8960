// The single-instance lock.
#include "shell/single_instance.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>


namespace {

int g_lock_fd = -1;

}  // namespace

int acquire_single_instance_lock(const std::string& folder)
{
    release_single_instance_lock();
    const std::string path = folder + "/" + INSTANCE_LOCK_NAME;
    // Never through a link: the lock file is ours, in the game folder.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int refused = errno == EWOULDBLOCK;
        close(fd);
        return refused ? 0 : -1;
    }
    g_lock_fd = fd;
    return 1;
}

void release_single_instance_lock()
{
    if (g_lock_fd >= 0) {
        close(g_lock_fd);
        g_lock_fd = -1;
    }
}
