// A real PostgreSQL 15 server for the tests: a fresh cluster in a scratch folder, run as an
// unprivileged user (the server refuses to run as root), reached only through a Unix socket in
// that folder, and stopped and removed again when the test program ends.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace dbtest {

inline constexpr char POSTGRES_BIN[] = "/usr/lib/postgresql/15/bin";

class PostgresServer {
 public:
  PostgresServer();
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // Empty when the server runs, else why it does not.
  const std::string& Problem() const { return problem_; }
  // A new, empty database; its postgresql:// URL, or empty (and Problem set) when it failed.
  std::string NewDatabase(const std::string& name);
  // Runs the test's own statement in `database` as the superuser; empty, or libpq's message.
  std::string Run(const std::string& database, const std::string& sql);

  // The socket's folder and port, for connection strings of other forms than the URL.
  const std::filesystem::path& SocketFolder() const { return folder_; }
  int Port() const { return port_; }
  // Stops every process of the server (SIGSTOP: sessions stay open and never answer), or lets
  // them go on (SIGCONT), for a test of a client that must give up waiting.
  void Freeze(bool frozen);
  // Stops the server (fast shutdown: every session ends) and starts it again on the same folder
  // and port; false (and Problem set) when it does not come back.
  bool Restart();

 private:
  std::string UrlFor(const std::string& database) const;
  bool Start();

  std::filesystem::path folder_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::string problem_;
};

// One server for the whole test program, started on first use.
PostgresServer& SharedPostgres();

}  // namespace dbtest
