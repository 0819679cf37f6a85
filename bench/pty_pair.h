// A pseudo-terminal pair in raw mode, its descriptors closed on exec so
// that only those handed over on purpose reach a started program.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

struct PtyPair {
  int master = -1, slave = -1;
  std::string name;
  PtyPair() {
    char n[128] = {};
    openpty(&master, &slave, n, nullptr, nullptr);
    name = n;
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
  }
  ~PtyPair() {
    close(master);
    close(slave);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;
};
