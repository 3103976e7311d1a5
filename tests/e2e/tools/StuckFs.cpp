// SPDX-License-Identifier: GPL-3.0-or-later
// A file system whose reads hang, as a network file system's do when its server is gone: one
// regular file, "info", that can be looked up, stat'ed and opened, but whose every read waits
// until the reader is interrupted (a signal, the end of its process) or this server ends. It
// unmounts itself when it ends, however it ends.
//
//   stuck_fs LOG_FILE MOUNTPOINT
//
// LOG_FILE gets the line "ready" once the kernel has mounted it, then "read" for each read that
// is left waiting and "interrupted" for each that its reader gave up.
#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <fuse_lowlevel.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string logFile;
constexpr char kName[] = "/info";
constexpr off_t kSize = 64;

void log(const char* line)
{
    if (FILE* f = std::fopen(logFile.c_str(), "a")) {
        std::fputs(line, f);
        std::fclose(f);
    }
}

void* start(fuse_conn_info*, fuse_config* config)
{
    // A kernel request to interrupt a read reaches it (the end of the reader's process is one),
    // as SIGUSR1 to the thread that waits.
    config->intr = 1;
    config->intr_signal = SIGUSR1;
    log("ready\n");
    return nullptr;
}

int getattr(const char* path, struct stat* st, fuse_file_info*)
{
    std::memset(st, 0, sizeof *st);
    if (std::strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    if (std::strcmp(path, kName) == 0) {
        st->st_mode = S_IFREG | 0444;
        st->st_nlink = 1;
        st->st_size = kSize;
        return 0;
    }
    return -ENOENT;
}

int readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    if (std::strcmp(path, "/") != 0)
        return -ENOENT;
    fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags{});
    fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags{});
    fill(buffer, kName + 1, nullptr, 0, fuse_fill_dir_flags{});
    return 0;
}

int open(const char* path, fuse_file_info* file)
{
    // Past the page cache: every read of every reader is a request of its own, not a wait for
    // the page an earlier reader left locked.
    file->direct_io = 1;
    return std::strcmp(path, kName) == 0 ? 0 : -ENOENT;
}

int read(const char*, char*, size_t, off_t, fuse_file_info*)
{
    log("read\n");
    // This request's thread stays here, the others keep answering.
    fuse_session* session = fuse_get_session(fuse_get_context()->fuse);
    while (!fuse_session_exited(session)) {
        if (fuse_interrupted()) {
            log("interrupted\n");
            return -EINTR;
        }
        ::usleep(20 * 1000);
    }
    return -EIO;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: stuck_fs LOG_FILE MOUNTPOINT\n");
        return 2;
    }
    logFile = argv[1];
    struct sigaction wake { };
    wake.sa_handler = [](int) {};
    sigemptyset(&wake.sa_mask);
    ::sigaction(SIGUSR1, &wake, nullptr);
    fuse_operations operations{};
    operations.init = start;
    operations.getattr = getattr;
    operations.readdir = readdir;
    operations.open = open;
    operations.read = read;
    char program[] = "stuck_fs";
    char foreground[] = "-f";
    char option[] = "-o";
    char options[] = "auto_unmount,default_permissions";
    char* args[] = {program, foreground, option, options, argv[2], nullptr};
    return fuse_main(5, args, &operations, nullptr);
}
