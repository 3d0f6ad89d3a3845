// Running a program with given arguments, environment and input, capturing its output.
#include "run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace {

// Builds the null-terminated pointer array that execve expects; the pointers borrow from
// `strings`, so the vector passed in must outlive every use of the result.
std::vector<char*> cStrings(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (const auto& s : strings) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::string& folder, const std::string& input, bool mergeStreams,
                         const std::vector<int>& closed) {
    int inPipe[2], outPipe[2], errPipe[2];
    // All three pipes exist before the fork, so the child and the parent each inherit both ends of
    // every pipe.
    if (pipe(inPipe) || pipe(outPipe) || pipe(errPipe)) throw std::runtime_error("pipe");
    auto args = cStrings(argv);
    auto vars = cStrings(env);
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    // The child wires the pipes to descriptors 0, 1 and 2; with mergeStreams standard error shares
    // the output pipe, so `out` keeps both streams in the order they were written.
    if (pid == 0) {
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(mergeStreams ? outPipe[1] : errPipe[1], 2);
        // The originals go after dup2: if the child kept inPipe[1] open, its standard input would
        // never reach end of file.
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
        for (int fd : closed) close(fd);
        // A failed chdir exits with 126 and a failed execve with 127, and the parent reports
        // either one as the status.
        if (chdir(folder.c_str()) != 0) _exit(126);
        execve(args[0], args.data(), vars.data());
        _exit(127);
    }
    // The parent closes the child's ends, so a read here meets end of file once the child and its
    // descendants have closed their copies.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    // With SIGPIPE ignored, a write to a child that stopped reading returns an error instead of
    // killing the test process, and the input is then closed.
    signal(SIGPIPE, SIG_IGN);

    ProcessResult result;
    size_t written = 0;
    int inFd = inPipe[1];
    // With no input, standard input is closed at once, so the child reads end of file.
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    int outFd = outPipe[0], errFd = errPipe[0];
    // A safety net against a hanging program, not a measure of speed: wide
    // enough for the longest case under the sanitizers on a busy machine.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(600);
    // Input is written only as poll reports room, alongside the reads, so a child that fills its
    // output pipe before reading all its input cannot deadlock the two processes.
    while (outFd >= 0 || errFd >= 0) {
        pollfd fds[3];
        int n = 0;
        if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
        if (outFd >= 0) fds[n++] = {outFd, POLLIN, 0};
        if (errFd >= 0) fds[n++] = {errFd, POLLIN, 0};
        // The one-second poll timeout lets the deadline be checked even while the child prints
        // nothing.
        if (poll(fds, n, 1000) < 0 && errno != EINTR) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            break;
        }
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            int fd = fds[i].fd;
            if (fd == inFd) {
                ssize_t k = write(fd, input.data() + written, input.size() - written);
                if (k > 0) written += k;
                // A partial write advances `written`; the pipe is closed on error or once every
                // byte has gone.
                if (k < 0 || written == input.size()) {
                    close(inFd);
                    inFd = -1;
                }
                continue;
            }
            char buffer[65536];
            ssize_t k = read(fd, buffer, sizeof buffer);
            // End of file (0) or a read error closes that stream and ends its polling.
            if (k <= 0) {
                close(fd);
                (fd == outFd ? outFd : errFd) = -1;
            } else {
                (fd == outFd ? result.out : result.err).append(buffer, k);
            }
        }
    }
    // Descriptors still open after a kill or a failed poll are closed here.
    for (int fd : {inFd, outFd, errFd})
        if (fd >= 0) close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    // A signal death maps to 128 plus its number: SIGKILL, 9, gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}
