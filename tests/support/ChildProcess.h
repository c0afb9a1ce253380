/*
 * Starts a program found through PATH and keeps its process id as the only state: positive while a
 * child is held, -1 otherwise. Start first ends an earlier child, and Stop, which the destructor
 * also runs, blocks until the child has exited.
 */
#pragma once
// A program a test starts (a network peer such as gpsd), ended with SIGTERM and reaped when its
// owner goes. Output goes to /dev/null.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tavgps::test {

class TChildProcess {
 public:
  TChildProcess() = default;
  explicit TChildProcess(const std::vector<std::string>& argv) { Start(argv); }
  ~TChildProcess() { Stop(); }
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  bool Start(const std::vector<std::string>& argv) {
    Stop();
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawnp reads the arguments up to this null pointer.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = ::posix_spawnp(&Pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) Pid_ = -1;
    return Pid_ > 0;
  }
  void Stop() {
    if (Pid_ <= 0) return;
    ::kill(Pid_, SIGTERM);
    int status = 0;
    ::waitpid(Pid_, &status, 0);
    Pid_ = -1;
  }
  // Tells whether a child is held, not whether it still runs: one that exits by itself counts
  // until Stop reaps it.
  bool Running() const { return Pid_ > 0; }

 private:
  pid_t Pid_ = -1;
};

}  // namespace tavgps::test
