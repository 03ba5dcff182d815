// A second client (xclip, xsel, the tests' selection_peer) run beside the
// program, whose loop goes on meanwhile: it serves the clipboard the peer
// reads, and answers the peer's drag.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/probe.h"

struct PeerRun {
  int Status = -1;  // the exit status; -1 when it had to be ended
  std::string Out;
  double Seconds = 0;
};

class Peer {
public:
  // Starts Argv with Input on its standard input.
  Peer(const std::vector<std::string>& Argv, std::string Input = {}) : FInput(std::move(Input)) {
    FStart = std::chrono::steady_clock::now();
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    FPid = fork();
    if (FPid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[0]), close(in[1]), close(out[0]), close(out[1]);
      std::vector<char*> args;
      for (const std::string& a : Argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    FIn = in[1];
    FOut = out[0];
    fcntl(FIn, F_SETFL, O_NONBLOCK);
    fcntl(FOut, F_SETFL, O_NONBLOCK);
    signal(SIGPIPE, SIG_IGN);
    if (FInput.empty()) CloseInput();
  }
  ~Peer() {
    if (FPid > 0 && FStatus == kRunning) {
      kill(FPid, SIGTERM);
      waitpid(FPid, nullptr, 0);
    }
    CloseInput();
    if (FOut >= 0) close(FOut);
  }

  // Pumps the program's loop while the peer runs, until Done holds or ms
  // pass; true when Done held.
  bool PumpUntil(int ms, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      Step();
      if (done()) return true;
    }
    return done();
  }
  bool Ended() const { return FStatus != kRunning; }
  const std::string& Out() const { return FOutput; }

  // Pumps until the peer ends (ms at most, then ends it).
  PeerRun Wait(int ms = 20000) {
    PumpUntil(ms, [&] { return Ended(); });
    PeerRun run;
    if (!Ended()) {
      kill(FPid, SIGTERM);
      waitpid(FPid, nullptr, 0);
      FStatus = -1;
    }
    Drain();
    run.Status = FStatus;
    run.Out = FOutput;
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
    return run;
  }

private:
  static constexpr int kRunning = -2;

  void CloseInput() {
    if (FIn >= 0) close(FIn);
    FIn = -1;
  }
  void Drain() {
    char buffer[65536];
    ssize_t n;
    while (FOut >= 0 && (n = read(FOut, buffer, sizeof buffer)) > 0) FOutput.append(buffer, std::size_t(n));
  }
  void Step() {
    RunningBackend()->ProcessEvents();
    if (FIn >= 0) {
      const ssize_t n = write(FIn, FInput.data() + FWritten, FInput.size() - FWritten);
      if (n > 0) FWritten += std::size_t(n);
      if (FWritten == FInput.size() || (n < 0 && errno != EAGAIN)) CloseInput();
    }
    Drain();
    if (FStatus == kRunning) {
      int status = 0;
      if (waitpid(FPid, &status, WNOHANG) == FPid) FStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pollfd wait{FOut, POLLIN, 0};
    poll(&wait, FOut >= 0 ? 1 : 0, 2);
  }

  std::string FInput;
  std::size_t FWritten = 0;
  std::string FOutput;
  pid_t FPid = -1;
  int FIn = -1, FOut = -1;
  int FStatus = kRunning;
  std::chrono::steady_clock::time_point FStart;
};

// Runs a peer to its end while the loop goes on.
inline PeerRun RunPeer(const std::vector<std::string>& Argv, std::string Input = {}, int ms = 20000) {
  Peer peer(Argv, std::move(Input));
  return peer.Wait(ms);
}
