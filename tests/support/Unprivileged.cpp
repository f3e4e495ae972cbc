/*
 * Runs a test body without root's powers. As root, the folder tree is first handed to kNobody. The
 * body then runs either in a forked child that drops its ids for good, or here with only the
 * effective ids switched. Afterwards the tree goes back to root.
 */
#include "support/Unprivileged.h"

#include <QFile>

#include <ftw.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;
// nftw's callback takes no user data, so the owner reaches chownEntry through this global.
uid_t g_owner = 0;

int chownEntry(const char* path, const struct stat*, int, FTW*)
{
    return lchown(path, g_owner, g_owner) == 0 ? 0 : 1;
}

bool chownTree(const QString& folder, uid_t owner)
{
    g_owner = owner;
    return nftw(QFile::encodeName(folder).constData(), chownEntry, 16, FTW_PHYS) == 0;
}

} // namespace

int RunAsNobody(const std::function<int()>& f)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // The uid goes last, because once it is dropped the groups and gid can no longer change;
        // exit code 126 tells the parent this step failed.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(126);
        _exit(f());
    }
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) == 126)
        return -1;
    return WEXITSTATUS(status);
}

int RunUnprivileged(const QString& folder, const std::function<int()>& f)
{
    if (geteuid() != 0)
        return f();
    if (!chownTree(folder, kNobody))
        return -1;
    const int result = RunAsNobody(f);
    chownTree(folder, 0);
    return result;
}

int RunUnprivilegedHere(const QString& folder, const std::function<int()>& f)
{
    if (geteuid() != 0)
        return f();
    if (!chownTree(folder, kNobody))
        return -1;
    int result = -1;
    if (setegid(kNobody) == 0 && seteuid(kNobody) == 0)
        result = f();
    // Effective uid 0 must come back first, as only root may then set the gid back; if either step
    // fails the result is -1, whatever f returned.
    const bool restored = seteuid(0) == 0 && setegid(0) == 0;
    chownTree(folder, 0);
    return restored ? result : -1;
}
